/*
 * Builds the undo records for the grid's operations and runs the undo and redo lists kept in the
 * grid's parameter object. A fresh change reaches AddCommand, which empties the redo list and puts
 * the record at the head of the undo list, or into the block at that head during a transaction.
 * Undo and Redo take the head command, execute it, and delete it on success or put it back on
 * failure; the operation it calls records the opposite on the other list. Removals also save their
 * cells' styles here first, and the user may be asked whether to go on without them.
 */
#include "grid_features/CGXCommandFactory.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXCommand.h"
#include "platform/base/Exceptions.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CMenu.h"

#include <algorithm>
#include <new>

namespace {

// Beyond these a removal's cells are too many for the undo buffer.
constexpr ROWCOL kMaxUndoSpan = 0x7FFF;
constexpr ULONGLONG kMaxUndoCells = 0x7FFFFFFE;

// Takes the pointer by reference and clears it, so the caller is not left holding an array that
// has been freed.
void FreeStyles(CObArray*& array) {
    DeleteStyleArray(array);
    array = nullptr;
}

// Null both for an empty list and for a newest entry that is not a block; callers need not tell
// the two apart.
CGXBlockCmd* HeadBlock(CObList& list) {
    return list.IsEmpty() ? nullptr : dynamic_cast<CGXBlockCmd*>(list.GetHead());
}

} // namespace

// Undo and redo become available to a grid through this call, which installs the factory as one of
// its features.
void InstallUndoRedo(CGXGridCore* grid) {
    grid->InstallFeature<CGXCommandFactory>(kFeatureUndoRedo);
}

// ---- Making commands

CObject* CGXCommandFactory::CreateBlockCmd(LPCTSTR name) {
    return new CGXBlockCmd(name);
}

// The vector is moved on into the command, so the heights are not copied again on their way in.
CObject* CGXCommandFactory::CreateSetRowHeightCmd(ROWCOL first, ROWCOL last, std::vector<int> heights) {
    return new CGXSetRowHeightCmd(first, last, std::move(heights));
}

namespace {

// The hide records keep the old states as their own copy.
std::vector<BOOL> TakeStates(BOOL* states, ROWCOL first, ROWCOL last) {
    std::vector<BOOL> copy(states, states + (last - first + 1));
    delete[] states;
    return copy;
}

} // namespace

CObject* CGXCommandFactory::CreateHideRowsCmd(ROWCOL first, ROWCOL last, BOOL* oldStates) {
    return new CGXHideRowsCmd(first, last, TakeStates(oldStates, first, last));
}

CObject* CGXCommandFactory::CreateSetDefaultRowHeightCmd(int height) {
    return new CGXSetDefaultRowHeightCmd(height);
}

CObject* CGXCommandFactory::CreateSetColWidthCmd(ROWCOL first, ROWCOL last, std::vector<int> widths) {
    return new CGXSetColWidthCmd(first, last, std::move(widths));
}

CObject* CGXCommandFactory::CreateHideColsCmd(ROWCOL first, ROWCOL last, BOOL* oldStates) {
    return new CGXHideColsCmd(first, last, TakeStates(oldStates, first, last));
}

CObject* CGXCommandFactory::CreateSetDefaultColWidthCmd(int width) {
    return new CGXSetDefaultColWidthCmd(width);
}

CObject* CGXCommandFactory::CreateMoveRowsCmd(ROWCOL first, ROWCOL last, ROWCOL dest) {
    return new CGXMoveRowsCmd(first, last, dest);
}

CObject* CGXCommandFactory::CreateMoveColsCmd(ROWCOL first, ROWCOL last, ROWCOL dest) {
    return new CGXMoveColsCmd(first, last, dest);
}

// Recorded for an insertion: first and last are the lines that were inserted.
CObject* CGXCommandFactory::CreateRemoveRowsCmd(ROWCOL first, ROWCOL last) {
    return new CGXRemoveRowsCmd(first, last);
}

CObject* CGXCommandFactory::CreateRemoveColsCmd(ROWCOL first, ROWCOL last) {
    return new CGXRemoveColsCmd(first, last);
}

// The command owns both style arrays from here on and frees them in its destructor; the caller
// must not free them too.
CObject* CGXCommandFactory::CreateInsertRowsCmd(ROWCOL first, ROWCOL count, std::vector<int> heights,
                                                CObArray* cells, CObArray* rowStyles, ROWCOL colCount) {
    return new CGXInsertRowsCmd(first, count, std::move(heights), cells, rowStyles, colCount);
}

CObject* CGXCommandFactory::CreateInsertColsCmd(ROWCOL first, ROWCOL count, std::vector<int> widths,
                                                CObArray* cells, CObArray* colStyles, ROWCOL rowCount) {
    return new CGXInsertColsCmd(first, count, std::move(widths), cells, colStyles, rowCount);
}

// The corner stays the same on both sides of the change, so only the old bottom and right are
// needed to restore the former extent.
CObject* CGXCommandFactory::CreateSetCoveredCellsCmd(ROWCOL top, ROWCOL left, ROWCOL oldBottom,
                                                     ROWCOL oldRight) {
    return new CGXSetCoveredCellsCmd(top, left, oldBottom, oldRight);
}

CObject* CGXCommandFactory::CreateSetStyleRangeCmd(const CGXRange& range, int kind, CObArray* styles) {
    return new CGXSetStyleRangeCmd(range, kind, styles);
}

CObject* CGXCommandFactory::CreateSetFrozenRowsCmd(ROWCOL frozen, ROWCOL header) {
    return new CGXSetFrozenRowsCmd(frozen, header);
}

CObject* CGXCommandFactory::CreateSetFrozenColsCmd(ROWCOL frozen, ROWCOL header) {
    return new CGXSetFrozenColsCmd(frozen, header);
}

// The command keeps its own copy of the map, so later changes to the grid's map do not alter the
// record. The properties and base style commands work the same way.
CObject* CGXCommandFactory::CreateChangeStylesMapCmd(const CGXStylesMap& stylesMap) {
    return new CGXChangeStylesMapCmd(stylesMap);
}

CObject* CGXCommandFactory::CreateChangePropertiesCmd(const CGXProperties& properties) {
    return new CGXChangePropertiesCmd(properties);
}

CObject* CGXCommandFactory::CreateChangeBaseStyleCmd(WORD id, const CGXStyle& style, LPCTSTR name) {
    return new CGXChangeBaseStyleCmd(style, name, id);
}

// The command takes over the order array and deletes it with itself.
CObject* CGXCommandFactory::CreateMoveDataRowsCmd(const CGXRange& range, CDWordArray* order) {
    return new CGXMoveDataRowsCmd(order, range);
}

CObject* CGXCommandFactory::CreateMoveDataColsCmd(const CGXRange& range, CDWordArray* order) {
    return new CGXMoveDataColsCmd(order, range);
}

CObject* CGXCommandFactory::CreateMoveCellsCmd(const CGXRange& range, ROWCOL destRow, ROWCOL destCol,
                                               CObject* undoInfo) {
    return new CGXMoveCellsCmd(range, destRow, destCol, undoInfo);
}

CObject* CGXCommandFactory::CreateSetRangeNameCmd(LPCTSTR name, BOOL hadRange, const CGXRange& range) {
    return new CGXSetRangeNameCmd(name, hadRange, range);
}

CObject* CGXCommandFactory::CreateDeleteRangeNameCmd(LPCTSTR name, const CGXRange& range, CObject* object) {
    return new CGXDeleteRangeNameCmd(name, range, object);
}

// ---- The data object's undo information

namespace {

// A grid may have no parameter object, or one without a data object; both give null here, and the
// methods below then do nothing.
CGXData* UndoData(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    return param ? param->GetData() : nullptr;
}

} // namespace

// ExecuteCommand passes the value returned here back in later as the mode to restore.
BOOL CGXCommandFactory::SetDataUndoMode(CGXGridCore* grid, BOOL on) {
    CGXData* data = UndoData(grid);
    return data ? data->SetDataUndoMode(on) : FALSE;
}

// The caller becomes the owner of the information: AddCommand stores it in a command that deletes
// it, and DiscardDataUndoInfo deletes it at once.
CObject* CGXCommandFactory::GetDataUndoInfo(CGXGridCore* grid) {
    CGXData* data = UndoData(grid);
    return data ? data->GetDataUndoInfo() : nullptr;
}

BOOL CGXCommandFactory::ApplyDataUndoInfo(CGXGridCore* grid, CObject* info, BOOL flag, int extra) {
    CGXData* data = UndoData(grid);
    return data && info ? data->ApplyDataUndoInfo(info, flag, extra) : FALSE;
}

// Fetching the information and deleting it is how it is dropped when no command is going to carry
// it.
void CGXCommandFactory::DiscardDataUndoInfo(CGXGridCore* grid) {
    delete grid->GetDataUndoInfo();
}

// ---- The lists

CObList* CGXCommandFactory::SelectList(CGXGridCore* grid, int ctCmd, BOOL* intoBlock) {
    // Fresh changes and redone steps are recorded for undo, everything else for redo. Inside a
    // transaction or a running block the target is the command list of the block at the head, so
    // the changes stay together as one step. If the head is not a block, the plain list is used.
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return nullptr;
    }
    CObList& list = ctCmd == kCmdNormal || ctCmd == kCmdRedo ? param->GetUndoList() : param->GetRedoList();
    if (param->m_nTransactionLevel > 0 || grid->m_bBlockCmdExecuting) {
        if (CGXBlockCmd* block = HeadBlock(list)) {
            if (intoBlock) {
                *intoBlock = TRUE;
            }
            return &block->commands;
        }
    }
    if (intoBlock) {
        *intoBlock = FALSE;
    }
    return &list;
}

void CGXCommandFactory::StoreCurrentCell(CGXGridCore* grid, CGXCommand& command) {
    // hasCurrentCell takes the result of the query, so row and col count only when the grid had a
    // current cell.
    command.hasCurrentCell = grid->GetCurrentCell(command.row, command.col);
}

// Answers FALSE for an object that is not a command and for a grid without a parameter object. The
// command is not deleted here; it stays the caller's whatever the result.
BOOL CGXCommandFactory::ExecuteCommand(CObject* object, CGXGridCore* grid, int ctCmd) {
    auto* command = dynamic_cast<CGXCommand*>(object);
    CGXGridParam* param = grid->GetParam();
    if (!command || !param) {
        return FALSE;
    }
    // A replay must be able to change read-only cells, so the protection is off while the command
    // runs. The old value is restored, and not just TRUE, so that a command run inside a block
    // does not switch the protection on for the rest of it.
    const BOOL protects = param->m_bReadOnlyProtectsData;
    param->m_bReadOnlyProtectsData = FALSE;
    if (command->dataUndoInfo && param->GetData()) {
        // The data object's own information is applied before the command's operation. Undo mode
        // is on for undo and redo, so that the data object can collect what the opposite command
        // needs, and off for a rollback, which records nothing.
        const BOOL mode = grid->SetDataUndoMode(ctCmd != kCmdRollback);
        grid->ApplyDataUndoInfo(command->dataUndoInfo, TRUE, 0);
        grid->SetDataUndoMode(mode);
    }
    BOOL result = FALSE;
    try {
        result = command->Execute(grid, ctCmd);
    } catch (...) {
        // An exception must not leave the grid with its read-only protection switched off.
        param->m_bReadOnlyProtectsData = protects;
        throw;
    }
    param->m_bReadOnlyProtectsData = protects;
    return result;
}

// Takes ownership of the object in every case: it ends up in a list or is deleted.
void CGXCommandFactory::AddCommand(CGXGridCore* grid, CObject* object, int ctCmd) {
    auto* command = dynamic_cast<CGXCommand*>(object);
    CGXGridParam* param = grid->GetParam();
    if (!command || !param) {
        delete object;
        return;
    }
    // After a fresh change the redo steps no longer fit the grid's state. Undo and redo themselves
    // record with other command types and leave this list alone.
    if (ctCmd == kCmdNormal) {
        param->EmptyRedoList();
    }
    // Information the command already carries is kept; otherwise the data object is asked for what
    // it collected during the change.
    if (!command->dataUndoInfo) {
        command->dataUndoInfo = grid->GetDataUndoInfo();
    }
    BOOL intoBlock = FALSE;
    CObList* list = SelectList(grid, ctCmd, &intoBlock);
    // The oldest step is at the tail and goes first. Commands inside a block are not counted,
    // since dropping one would leave a step that can be undone only in part; the whole block
    // counts as one. A negative limit is treated as 0.
    if (!intoBlock && list->GetCount() > std::max<LONG>(param->m_nMaxUndoCount, 0)) {
        delete list->RemoveTail();
    }
    StoreCurrentCell(grid, *command);
    try {
        list->AddHead(command);
    } catch (...) {
        delete command; // recording never fails visibly
    }
}

// Drops the newest record from the same list, or the same block, that AddCommand would use for
// this command type.
void CGXCommandFactory::RemoveCommand(CGXGridCore* grid, int ctCmd) {
    CObList* list = SelectList(grid, ctCmd);
    if (list && !list->IsEmpty()) {
        delete list->RemoveHead();
    }
}

// ---- Undo and redo

BOOL CGXCommandFactory::Undo(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    CGXControl* control = grid->GetCurrentCell(row, col) ? grid->GetCurrentCellControl() : nullptr;
    if (control && control->IsActive()) {
        // A pending edit is the first thing to undo.
        if (!control->AskCancelEdit()) {
            return FALSE;
        }
        const BOOL modified = control->IsModified();
        control->InitCell(row, col);
        control->RedrawCell();
        control->ReportEditCancelled();
        if (modified) {
            return TRUE;
        }
    }
    CObList& list = param->GetUndoList();
    if (list.IsEmpty()) {
        return FALSE;
    }
    // The command is off the list while it runs, so this method must either delete it or put it
    // back.
    CObject* command = list.RemoveHead();
    CObList& redoList = param->GetRedoList();
    // The count before the run shows afterwards whether the undo recorded anything, so that an
    // older redo command does not get the new cell.
    const INT_PTR redoCount = redoList.GetCount();
    const BOOL result = grid->ExecuteCommand(command, kCmdUndo);
    if (result) {
        delete command;
        // The command that redoes this step was recorded before the undo moved the current cell to what it
        // changed; redoing shows that cell, not the one the user stood on when undoing.
        if (redoList.GetCount() > redoCount) {
            if (auto* redo = dynamic_cast<CGXCommand*>(redoList.GetHead())) {
                StoreCurrentCell(grid, *redo);
            }
        }
    } else {
        // A command that failed returns to the head, so the order of the steps is unchanged.
        list.AddHead(command);
    }
    grid->Recalc(TRUE, nullptr, TRUE);
    grid->UpdateScrollbars(FALSE, FALSE);
    return result;
}

BOOL CGXCommandFactory::Redo(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    // A pending edit is stored first, and if the cell refuses it nothing is redone. The list is
    // looked at only afterwards, because a fresh change recorded while storing would empty it.
    if (grid->IsActiveCurrentCell() && !grid->TransferCurrentCell(FALSE, 1, FALSE)) {
        return FALSE;
    }
    CObList& list = param->GetRedoList();
    if (list.IsEmpty()) {
        return FALSE;
    }
    // The plain cast relies on AddCommand, which lets nothing but commands into the lists.
    auto* command = static_cast<CGXCommand*>(list.RemoveHead());
    const BOOL result = grid->ExecuteCommand(command, kCmdRedo);
    if (result) {
        // The user is taken to the cell that was noted when the step was undone.
        if (command->hasCurrentCell) {
            grid->SetCurrentCell(command->row, command->col, 10);
        }
        delete command;
    } else {
        list.AddHead(command);
    }
    grid->Recalc(TRUE, nullptr, TRUE);
    grid->UpdateScrollbars(FALSE, FALSE);
    return result;
}

// ---- Transactions

void CGXCommandFactory::BeginTrans(CGXGridCore* grid, LPCTSTR name) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !param->m_bUndoEnabled) {
        return;
    }
    if (param->m_nTransactionLevel > 0) {
        ++param->m_nTransactionLevel;
        return;
    }
    auto* block = new CGXBlockCmd(name);
    StoreCurrentCell(grid, *block);
    param->GetUndoList().AddHead(block);
    param->m_nTransactionLevel = 1;
}

void CGXCommandFactory::CommitTrans(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_nTransactionLevel == 0 || !param->m_bUndoEnabled) {
        return;
    }
    // Two BeginTrans calls need two CommitTrans calls: the first lowers the level from 2 to 1 and
    // keeps the block open, the second brings it to 0 and closes it.
    if (--param->m_nTransactionLevel == 0) {
        // A transaction that recorded nothing leaves no trace.
        CGXBlockCmd* block = HeadBlock(param->GetUndoList());
        if (block && block->commands.IsEmpty()) {
            delete param->GetUndoList().RemoveHead();
        }
    }
}

void CGXCommandFactory::Rollback(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_nTransactionLevel == 0 || !param->m_bUndoEnabled) {
        return;
    }
    // An inner rollback undoes nothing by itself. Its changes stay in the shared block, and the
    // call that ends the outermost level decides what becomes of them.
    if (--param->m_nTransactionLevel > 0) {
        return;
    }
    CObList& list = param->GetUndoList();
    if (list.IsEmpty()) {
        return;
    }
    // Each command of the block is undone without being recorded anywhere.
    auto* block = static_cast<CGXCommand*>(list.RemoveHead());
    // Called directly and not through the grid's ExecuteCommand. With this command type the block
    // creates no opposite, so no redo step appears.
    block->Execute(grid, kCmdRollback);
    delete block;
    grid->Recalc(TRUE, nullptr, TRUE);
}

void CGXCommandFactory::SetAdvancedUndoCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, BOOL setCurrent) {
    // While a block runs, each command would drag the view to its own cell. The request is only
    // noted, replacing an earlier one, and CGXBlockCmd::Execute repeats it once at the end.
    if (grid->m_bBlockCmdExecuting) {
        grid->m_deferredUndoCell = {TRUE, setCurrent, row, col};
        return;
    }
    // A cell that is already current, or that is not to become current, is just scrolled into
    // view.
    if (setCurrent && !grid->IsCurrentCell(row, col)) {
        grid->SetCurrentCell(row, col, 10);
    } else {
        grid->ScrollCellInView(row, col, 2, FALSE);
    }
    grid->UpdateGridWindow();
}

// ---- The Edit menu

void CGXCommandFactory::UpdateEditItem(CGXGridCore*, CCmdUI* cmdUI, CString& format, LPCTSTR defaultFormat,
                                       LPCTSTR argument) {
    // Only a menu item shows the command's name; for other user interface objects the text is left
    // alone.
    if (!cmdUI->m_pMenu) {
        return;
    }
    // The format is kept in the grid's own string after the first call. SetText below overwrites
    // the item, so reading the menu again would return a text with the name already filled in.
    if (format.IsEmpty()) {
        // The command's own string may carry the format after its second line feed; else the item's text.
        CString resource;
        resource.LoadString(cmdUI->m_nID);
        // A resource such as "Undo the last action\nUndo\nUndo %1" has its second line feed before
        // "Undo %1", and that rest becomes the format. With fewer than two line feeds the menu's
        // text is used, and the default if that is empty.
        const int first = resource.Find(u'\n');
        const int second = first >= 0 ? resource.Find(u'\n', first + 1) : -1;
        if (second >= 0) {
            format = resource.Mid(second + 1);
        } else {
            cmdUI->m_pMenu->GetMenuString(cmdUI->m_nID, format, MF_BYCOMMAND);
            format = format.Left(255);
            if (format.IsEmpty()) {
                format = defaultFormat;
            }
        }
    }
    CString text;
    LPCTSTR inserts[] = {argument};
    AfxFormatStrings(text, format, inserts, 1);
    cmdUI->SetText(text);
}

BOOL CGXCommandFactory::OnUpdateEditUndo(CGXGridCore* grid, CCmdUI* cmdUI) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        if (cmdUI) {
            cmdUI->Enable(FALSE);
        }
        return FALSE;
    }
    // Agrees with Undo, which handles a modified edit before the list: the item is enabled even
    // when the list is empty, and it names the current cell instead of a command.
    const BOOL modified = grid->IsActiveCurrentCell() && grid->GetCurrentCellControl() &&
                          grid->GetCurrentCellControl()->IsModified();
    CObList& list = param->GetUndoList();
    const BOOL enable = modified || !list.IsEmpty();
    // Without a CCmdUI the method only answers whether there is something to undo.
    if (!cmdUI) {
        return enable;
    }
    CString argument;
    if (modified) {
        argument = GridLibraryState::Instance().GetText(kTextCurrentCell);
    } else if (!list.IsEmpty()) {
        argument = static_cast<CGXCommand*>(list.GetHead())->GetName();
    }
    UpdateEditItem(grid, cmdUI, grid->m_strUndoFormat, u"Undo %1", argument);
    cmdUI->Enable(enable);
    return enable;
}

BOOL CGXCommandFactory::OnUpdateEditRedo(CGXGridCore* grid, CCmdUI* cmdUI) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        if (cmdUI) {
            cmdUI->Enable(FALSE);
        }
        return FALSE;
    }
    CObList& list = param->GetRedoList();
    const BOOL enable = !list.IsEmpty();
    if (!cmdUI) {
        return enable;
    }
    // An empty list gives an empty argument, so the disabled item shows the format with nothing in
    // place of %1.
    const CString argument = enable ? CString(static_cast<CGXCommand*>(list.GetHead())->GetName()) : CString();
    UpdateEditItem(grid, cmdUI, grid->m_strRedoFormat, u"Redo %1", argument);
    cmdUI->Enable(enable);
    return enable;
}

// ---- Saving what a removal takes

BOOL CGXCommandFactory::StoreRemovedUndoInfo(CGXGridCore* grid, BOOL rows, ROWCOL first, ROWCOL count,
                                             ROWCOL across, CObArray*& cells, CObArray*& baseStyles,
                                             CGXLongOperation& operation) {
    // TRUE means the removal may go ahead, either with the arrays filled as the flags ask or with
    // both null after the user agreed to lose the undo data. FALSE means it must not take place.
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    const WORD flags = rows ? param->m_wRowUndoFlags : param->m_wColUndoFlags;
    // Bit 1 of the flags asks for the base styles, bit 2 for the cells. With both set, removing 10
    // rows of 5 columns makes 10 + 50 = 60 steps, so cell 30 reports 50 percent. The minimum of 1
    // keeps the percentage from dividing by zero.
    const ULONGLONG baseTotal = (flags & 1) ? count : 0;
    const ULONGLONG cellTotal = (flags & 2) ? static_cast<ULONGLONG>(count) * across : 0;
    const ULONGLONG total = std::max<ULONGLONG>(cellTotal + baseTotal, 1);
    // Loads one stored style, or nothing; answers FALSE when the user aborted.
    auto save = [&](CObArray& array, INT_PTR index, ROWCOL row, ROWCOL col, int kind, ULONGLONG done) {
        CGXStyle* style = grid->CreateStyle();
        BOOL loaded = FALSE;
        try {
            loaded = grid->LoadStoredStyleRowCol(row, col, *style, kMergeCopy, kind);
        } catch (...) {
            grid->RecycleStyle(style); // not in the array yet: nothing else frees it
            throw;
        }
        // A cell that stores nothing leaves its slot null and its unused style goes back to the
        // grid, so a restore can tell it from a cell with an empty style.
        if (loaded) {
            array.SetAt(index, style);
        } else {
            grid->RecycleStyle(style);
        }
        operation.SetPercentDone(static_cast<int>(std::min<ULONGLONG>(100, done * 100 / total)));
        BOOL aborted = FALSE;
        return !(operation.CheckAbort(aborted) && aborted);
    };
    // Cells first, then the base styles. Both arrays are the caller's as soon as they exist, so that
    // whatever ends the work finds them to free.
    enum class Saved { All, Nothing, Declined };
    auto store = [&]() -> Saved {
        if (flags & 2) {
            // Each side is limited as well as the product: 40000 rows of 3 columns are only 120000
            // cells, but the count alone is over the span.
            if (cellTotal > kMaxUndoCells || across > kMaxUndoSpan || count > kMaxUndoSpan) {
                return grid->ConfirmTooLargeForUndo() ? Saved::Nothing : Saved::Declined;
            }
            cells = new CObArray;
            cells->SetSize(static_cast<INT_PTR>(cellTotal));
            // Rows: each removed row across every column; columns: each row across the removed columns.
            const ROWCOL outer = rows ? count : across;
            const ROWCOL inner = rows ? across : count;
            for (ROWCOL i = 0; i < outer; ++i) {
                for (ROWCOL j = 0; j < inner; ++j) {
                    // The order is row by row in both cases. Removing 2 columns from column 4 on
                    // across 3 rows gives outer 3 and inner 2, so i = 1 and j = 1 is slot 1 x 2 +
                    // 1 = 3, for row 1 and column 5.
                    const ULONGLONG index = static_cast<ULONGLONG>(i) * inner + j;
                    const ROWCOL row = rows ? first + i : i;
                    const ROWCOL col = rows ? j : first + j;
                    if (!save(*cells, static_cast<INT_PTR>(index), row, col, 0, index)) {
                        return Saved::Declined;
                    }
                }
            }
        }
        if (flags & 1) {
            if (count > kMaxUndoSpan) {
                // No cells were saved (the same count stopped them): the removal goes on without the base
                // styles when the user agrees.
                return grid->ConfirmTooLargeForUndo() ? Saved::Nothing : Saved::Declined;
            }
            baseStyles = new CObArray;
            baseStyles->SetSize(count);
            for (ROWCOL i = 0; i < count; ++i) {
                // A row's base style is stored at column 0 of that row and a column's at row 0,
                // both read with kind -1 where the cells use 0. Progress carries on from
                // cellTotal, so it does not fall back after the cells.
                if (!save(*baseStyles, i, rows ? first + i : 0, rows ? 0 : first + i, -1, cellTotal + i)) {
                    return Saved::Declined;
                }
            }
        }
        return Saved::All;
    };
    Saved saved = Saved::Declined;
    BOOL outOfMemory = FALSE;
    // The framework and the standard library report exhausted memory with different exceptions,
    // and both lead to the same question. The framework's exception object has to be released with
    // Delete. Other exceptions pass through to the caller, who already holds the arrays.
    try {
        saved = store();
    } catch (CMemoryException* e) {
        e->Delete();
        outOfMemory = TRUE;
    } catch (const std::bad_alloc&) {
        outOfMemory = TRUE;
    }
    if (saved == Saved::All && !outOfMemory) {
        return TRUE;
    }
    // A half-filled array would put back only part of what was removed, so anything short of a
    // complete save is thrown away.
    FreeStyles(cells);
    FreeStyles(baseStyles);
    // Out of memory asks as a removal too large for the buffer does: go on without undo data, or not at all.
    return outOfMemory ? grid->ConfirmTooLargeForUndo() : saved == Saved::Nothing;
}

BOOL CGXCommandFactory::StoreRemoveRowsUndoInfo(CGXGridCore* grid, ROWCOL first, ROWCOL count, ROWCOL colCount,
                                                CObArray*& cells, CObArray*& rowStyles,
                                                CGXLongOperation& operation) {
    // For rows the other dimension is the number of columns saved for each row, counted from
    // column 0.
    return StoreRemovedUndoInfo(grid, TRUE, first, count, colCount, cells, rowStyles, operation);
}

BOOL CGXCommandFactory::StoreRemoveColsUndoInfo(CGXGridCore* grid, ROWCOL first, ROWCOL count, ROWCOL rowCount,
                                                CObArray*& cells, CObArray*& colStyles,
                                                CGXLongOperation& operation) {
    // FALSE swaps the roles: first and count are columns, and rowCount is how many rows are saved
    // across them.
    return StoreRemovedUndoInfo(grid, FALSE, first, count, rowCount, cells, colStyles, operation);
}
