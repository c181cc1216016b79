// The per-grid feature objects: the grid keeps one table of them, filled by the control factory when the
// grid is made, and forwards to an entry only when it is set (an empty entry answers 0). Only the
// interfaces the engine calls are declared here; the features themselves live in the feature libraries.
#pragma once

#include "grid/base/GridDefs.h"
#include "grid/runtime/GridFeatureInterfaces.h"
#include "platform/base/CArrays.h"
#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/base/CollectionTemplates.h"
#include "platform/base/Win32Types.h"

#include <vector>

class CArchive;
class CCmdUI;
class CDC;
class CDocument;
class CGXData;
class CGXGridParam;
class CGXProperties;
class CGXStylesMap;
struct CPrintInfo;
class CFile;
class CFindReplaceDialog;
class CGXControl;
class CGXFindReplaceInfo;
class CGXGridCore;
class CGXLongOperation;
class CGXStyle;
struct GridDrawTable;
class CGXRange;
class CGXRangeList;
class CGXSortInfoArray;
class CObArray;
class CObject;

// Entries of the per-grid feature table.
enum GridFeatureEntry : int {
    kFeaturePrint = 1,
    kFeatureSort = 2,
    kFeatureOldDrawing = 3,
    kFeatureCoveredCells = 4,
    kFeatureDrawSpannedCells = 5,
    kFeatureFloatCells = 6,
    kFeatureMergeCells = 7,
    kFeatureUndoRedo = 8,
    kFeatureCalcSize = 9,
    kFeatureUpdateHint = 10,
    kFeatureResizeToFit = 11,
    kFeatureHideCells = 12,
    kFeatureFindReplace = 13,
    kFeatureUserSelectRange = 14,
    kFeatureExcelLikeFrame = 15,
    kFeatureExcelLikeFill = 16,
    kFeatureUserDragSelectRange = 17,
    kFeatureMoveRowsCols = 18,
    kFeatureUserResizeCells = 19,
    kFeatureOptimizedUpdate = 20,
    kFeatureMarkEditHeader = 21,
    kFeatureFreezeMenuHelper = 22,
    kFeatureDirectCopyMoveCells = 23,
    kFeatureTextDataExchange = 24,
    kFeatureStyleDataExchange = 25,
    kFeatureCutPaste = 26,
    kFeatureClearCells = 27,
    kFeatureRangeName = 28,
    kFeatureReservedB = 29,
    kFeatureReservedA = 30,
    kGridFeatureCount = 35
};

class CGXAbstractGridCoveredCellsImp : public CGXFeatureObject {
public:
    virtual BOOL SetCoveredCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                       UINT flags, int ctCmd) = 0;
    virtual CGXRange* GetCoveredCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange& range) = 0;
    virtual BOOL StoreCoveredCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                         ROWCOL right, BOOL set) = 0;
    virtual void UpdateCoveredCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                          ROWCOL right, UINT flags, BOOL hint) = 0;
    virtual BOOL ExpandRangeByCoveredCells(CGXGridCore* grid, CGXRange& range) = 0;
    // Drop the covered ranges inside removed rows or columns.
    virtual void RemoveCoveredRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, UINT& flags, int ctCmd) = 0;
    virtual void RemoveCoveredCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, UINT& flags, int ctCmd) = 0;
};

// Marks the row and column headers of the current cell, and of the row or column being resized.
class CGXAbstractGridMarkEditHeaderImp : public CGXFeatureObject {
public:
    // Redraws the headers of the cell: which 0 both, 1 the column header only, 2 the row header only.
    virtual void UpdateMarkedHeaders(CGXGridCore* grid, ROWCOL row, ROWCOL col, int which, UINT flags) = 0;
    virtual BOOL IsHeaderMarked(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col,
                                const CGXStyle& style) = 0;
};

// The size a text cell's content needs: with heightForWidth the height at the cell's present width (fitting
// row heights), otherwise the text's natural width and height (fitting column widths).
class CGXAbstractCalcSizeImp : public CGXFeatureObject {
public:
    virtual CSize CalcSize(CGXGridCore* grid, CGXControl* control, CDC* dc, ROWCOL row, ROWCOL col,
                           const CGXStyle& style, const CGXStyle* standard, BOOL heightForWidth, int extra) = 0;
};

// Floating cells: the text of a cell too wide for its column spills over the empty cells to its right. The
// runs are kept in the parameter's span pools (the printing ones while the grid prints); the mode is 0 off, 1
// delayed (changed areas wait in a delayed-range pool until drawn), 2 immediate (the caller evaluates). The
// lookup flag lets the evaluation take the grid's cached styles. Every operation has a harmless default, so
// that a stand-in feature overrides only what it answers.
class CGXAbstractGridFloatCellsImp : public CGXFeatureObject {
public:
    // Discards the pools when the mode changes; mode 1 delays the whole table.
    virtual void SetFloatCellsMode(CGXGridCore*, WORD, BOOL) {}
    // Records the range (past the headers) for evaluation; maxCol 0xFFFFFFFF: no limit.
    virtual void DelayFloatCells(CGXGridCore*, const CGXRange&, ROWCOL) {}
    // TRUE when a run changed; `grown` grows by the runs that changed.
    virtual BOOL EvaluateFloatCells(CGXGridCore*, const CGXRange&, BOOL, CGXRange*, BOOL) { return FALSE; }
    virtual BOOL GetFloatedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) { return FALSE; }
    // The static-text controls' answer: with floatCell whether the cell's text may float, without whether the
    // cell may be covered.
    virtual BOOL CanControlFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, BOOL) {
        return FALSE;
    }
    virtual BOOL CanFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, BOOL) { return FALSE; }
    // A block of one cell clears the run that starts there.
    virtual BOOL SetFloatedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) { return FALSE; }
    // The display part: the block and the run that held its first cell (the engine sends the hint).
    virtual void UpdateFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) {}
    virtual void ExpandRangeToFloatedCells(CGXGridCore*, CGXRange&) {}
    virtual BOOL EvaluateFloatCellsRange(CGXGridCore*, const CGXRange&, BOOL, CGXRange*, BOOL) { return FALSE; }
    virtual BOOL EvaluateDelayedFloatCells(CGXGridCore*, const CGXRange&, BOOL, CGXRange*, BOOL) { return FALSE; }
    virtual BOOL EvaluateFloatCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange*, BOOL) { return FALSE; }
    virtual BOOL CalcFloatedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange*, BOOL) { return FALSE; }
    virtual BOOL StoreFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) { return FALSE; }
};

class CGXAbstractGridHideCellsImp : public CGXFeatureObject {
public:
    // Follow the structure: marks of removed rows go, later ones move.
    virtual void RemoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to) = 0;
    virtual void RemoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to) = 0;
    virtual void InsertRows(CGXGridCore* grid, ROWCOL row, ROWCOL count) = 0;
    virtual void InsertCols(CGXGridCore* grid, ROWCOL col, ROWCOL count) = 0;
    // The marks travel with moved rows or columns (dest counted after taking them out).
    virtual void MoveRows(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) {}
    virtual void MoveCols(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) {}
    virtual BOOL HideRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, BOOL hide, BOOL* hideArray, UINT flags,
                          int ctCmd) = 0;
    virtual BOOL IsRowHidden(CGXGridCore* grid, ROWCOL row) = 0;
    virtual BOOL StoreHideRow(CGXGridCore* grid, ROWCOL row, BOOL hide) = 0;
    virtual BOOL HideCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, BOOL hide, BOOL* hideArray, UINT flags,
                          int ctCmd) = 0;
    virtual BOOL IsColHidden(CGXGridCore* grid, ROWCOL col) = 0;
    virtual BOOL StoreHideCol(CGXGridCore* grid, ROWCOL col, BOOL hide) = 0;
};

class CGXAbstractGridClearCellsImp : public CGXFeatureObject {
public:
    virtual BOOL CanClear(CGXGridCore* grid) = 0;
    virtual BOOL Clear(CGXGridCore* grid, BOOL styleOnly) = 0;
    virtual BOOL ClearCells(CGXGridCore* grid, const CGXRangeList& ranges, BOOL styleOnly) = 0;
};

// Draws covered (and merged and floated) ranges as single cells: the grid's drawing loop offers it each
// table cell first.
class CGXAbstractDrawSpannedCellsImp : public CGXFeatureObject {
public:
    // Marks the table cells of the range holding the cell; FALSE when no range holds it.
    virtual BOOL PrepareSpannedCell(CGXGridCore* grid, GridDrawTable& table, ROWCOL i, ROWCOL j) = 0;
    // TRUE when the cell was drawn (or is drawn by the range's first visible cell).
    virtual BOOL DrawSpannedCell(CGXGridCore* grid, GridDrawTable& table, ROWCOL i, ROWCOL j) = 0;
    virtual BOOL EvaluateSpansForDrawing(CGXGridCore* grid, const CGXRange& range, ROWCOL lastFrozenRow,
                                         ROWCOL lastFrozenCol, ROWCOL topRow, ROWCOL leftCol, ROWCOL lastRow,
                                         ROWCOL lastCol, BOOL a, CGXRange* b, UINT c) = 0;
};

// Printing: the pages of the grid (columns across, rows down, at the printable size and the user's page
// breaks), each page's cells with the header and the footer; the header and footer cells' tokens ($F, $A,
// $P, $N, $D{format}, $R) are replaced as they are drawn. The header and footer operations take the
// properties whose cells they draw.
class CGXAbstractGridPrintImp : public CGXFeatureObject {
public:
    virtual void OnBeginPrinting(CGXGridCore* grid, CDC* dc, CPrintInfo* info) = 0;
    virtual void OnPrint(CGXGridCore* grid, CDC* dc, CPrintInfo* info) = 0;
    virtual void OnEndPrinting(CGXGridCore* grid, CDC* dc, CPrintInfo* info) = 0;
    virtual void PrepareHeaderFooter(CGXProperties* properties, CDC* dc, CPrintInfo* info, CDocument* document,
                                     CGXGridParam* param) = 0;
    virtual int CalcHeaderFooterHeight(CGXProperties* properties, CDC* dc, CGXData& cells,
                                       const CGXStylesMap* stylesMap) = 0;
    virtual void DrawHeaderFooter(CGXProperties* properties, CDC* dc, CPrintInfo* info, const CRect& rect,
                                  CGXData& cells, const CGXStylesMap* stylesMap) = 0;
    virtual CString SubstTokenText(CGXProperties* properties, const CString& text) = 0;
    // The rest of the text after the token; a token with an argument takes it from there.
    virtual CString GetTokenText(CGXProperties* properties, int token, CString& rest) = 0;
    virtual CString GetTokenArgs(CGXProperties* properties, CString& rest) = 0;
};

// The cell-by-cell drawing path: draws a prepared drawing table row by row, each row clipped, after filling
// the backgrounds of blocks of equal cells in one go. FALSE from the first: the grid draws the table itself.
class CGXAbstractGridOldDrawingImp : public CGXFeatureObject {
public:
    virtual BOOL DrawCellsOneByOne(CGXGridCore* grid, CDC* dc, GridDrawTable& table) = 0;
    virtual void DrawTableBackground(CGXGridCore* grid, GridDrawTable& table) = 0;
};

// Merged cells: neighbouring cells that show the same content drawn as one, along rows (direction 0, the
// horizontal pool) and down columns (direction 1, the vertical pool); 0xFFFFFFFF asks for either. The mode
// word's bits 0-1 are 1 delayed, 2 immediate; bit 2 forbids vertical, bit 3 horizontal merging. Defaults
// as for floating cells.
class CGXAbstractGridMergeCellsImp : public CGXFeatureObject {
public:
    virtual void SetMergeCellsMode(CGXGridCore*, WORD, BOOL) {}
    // maxRow and maxCol 0xFFFFFFFF: no limit.
    virtual void DelayMergeCells(CGXGridCore*, const CGXRange&, ROWCOL, ROWCOL) {}
    virtual BOOL EvaluateMergeCells(CGXGridCore*, const CGXRange&, BOOL, CGXRange*, BOOL) { return FALSE; }
    virtual BOOL GetMergedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&, ROWCOL) { return FALSE; }
    virtual BOOL CanMergeCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, ROWCOL) { return FALSE; }
    // Whether two cells' styles make them one.
    virtual BOOL CanMergeCells(CGXGridCore*, const CGXStyle&, const CGXStyle&) { return FALSE; }
    virtual BOOL SetMergedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) { return FALSE; }
    // The display part (the engine sends the hint).
    virtual void UpdateMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) {}
    virtual void ExpandRangeToMergedCells(CGXGridCore*, CGXRange&) {}
};

// The undo feature. The creation operations answer a new command that owns every array and object handed
// to it (null while the factory keeps none); the grid records it with AddCommand. Command types: 0 normal,
// 1 rollback, 2 undo, 3 redo. Apart from the lists and transactions, each operation's default records
// nothing.
// Deletes an array of saved styles (null entries allowed) with its styles.
void DeleteStyleArray(CObArray* array);

class CGXAbstractCommandFactory : public CGXFeatureObject {
public:
    virtual CObject* CreateBlockCmd(LPCTSTR) { return nullptr; }
    virtual CObject* CreateSetRowHeightCmd(ROWCOL, ROWCOL, std::vector<int>) { return nullptr; }
    virtual CObject* CreateSetDefaultRowHeightCmd(int) { return nullptr; }
    virtual CObject* CreateSetColWidthCmd(ROWCOL, ROWCOL, std::vector<int>) { return nullptr; }
    virtual CObject* CreateSetDefaultColWidthCmd(int) { return nullptr; }
    // The records of hiding and covering; the hide records take over the array of old states (new[]).
    virtual CObject* CreateHideRowsCmd(ROWCOL, ROWCOL, BOOL* oldStates) {
        delete[] oldStates;
        return nullptr;
    }
    virtual CObject* CreateHideColsCmd(ROWCOL, ROWCOL, BOOL* oldStates) {
        delete[] oldStates;
        return nullptr;
    }
    // The block as it was before (oldBottom, oldRight the covered range's far corner).
    virtual CObject* CreateSetCoveredCellsCmd(ROWCOL, ROWCOL, ROWCOL, ROWCOL) { return nullptr; }
    virtual CObject* CreateMoveRowsCmd(ROWCOL, ROWCOL, ROWCOL) { return nullptr; }
    virtual CObject* CreateMoveColsCmd(ROWCOL, ROWCOL, ROWCOL) { return nullptr; }
    // The rows or columns an insertion made (undoing removes them).
    virtual CObject* CreateRemoveRowsCmd(ROWCOL, ROWCOL) { return nullptr; }
    virtual CObject* CreateRemoveColsCmd(ROWCOL, ROWCOL) { return nullptr; }
    // What a removal took: sizes, cells (row by row) and base styles; the arrays may be null.
    virtual CObject* CreateInsertRowsCmd(ROWCOL first, ROWCOL count, std::vector<int> heights, CObArray* cells,
                                         CObArray* rowStyles, ROWCOL colCount);
    virtual CObject* CreateInsertColsCmd(ROWCOL first, ROWCOL count, std::vector<int> widths, CObArray* cells,
                                         CObArray* colStyles, ROWCOL rowCount);
    virtual CObject* CreateSetStyleRangeCmd(const CGXRange& range, int kind, CObArray* styles);
    virtual CObject* CreateSetFrozenRowsCmd(ROWCOL, ROWCOL) { return nullptr; }
    virtual CObject* CreateSetFrozenColsCmd(ROWCOL, ROWCOL) { return nullptr; }
    // Each keeps a copy of the object before the change.
    virtual CObject* CreateChangeStylesMapCmd(const CGXStylesMap&) { return nullptr; }
    virtual CObject* CreateChangePropertiesCmd(const CGXProperties&) { return nullptr; }
    virtual CObject* CreateChangeBaseStyleCmd(WORD, const CGXStyle&, LPCTSTR) { return nullptr; }
    // The order that reverses a reordering (taken over, new).
    virtual CObject* CreateMoveDataRowsCmd(const CGXRange&, CDWordArray* order) {
        delete order;
        return nullptr;
    }
    virtual CObject* CreateMoveDataColsCmd(const CGXRange&, CDWordArray* order) {
        delete order;
        return nullptr;
    }
    // The moved block's old place, its destination and what the move overwrote (taken over).
    virtual CObject* CreateMoveCellsCmd(const CGXRange&, ROWCOL, ROWCOL, CObject* undoInfo) {
        delete undoInfo;
        return nullptr;
    }
    // What a name had before it was set (hadRange FALSE: no range) or deleted (the object is taken over).
    virtual CObject* CreateSetRangeNameCmd(LPCTSTR, BOOL, const CGXRange&) { return nullptr; }
    virtual CObject* CreateDeleteRangeNameCmd(LPCTSTR, const CGXRange&, CObject* object) {
        delete object;
        return nullptr;
    }

    // The data object's own undo information (none for the grid's own data object).
    virtual BOOL SetDataUndoMode(CGXGridCore*, BOOL) { return FALSE; }
    virtual CObject* GetDataUndoInfo(CGXGridCore*) { return nullptr; }
    virtual BOOL ApplyDataUndoInfo(CGXGridCore*, CObject*, BOOL, int) { return FALSE; }
    virtual void DiscardDataUndoInfo(CGXGridCore*) {}

    virtual BOOL ExecuteCommand(CObject*, CGXGridCore*, int) { return FALSE; }
    virtual void AddCommand(CGXGridCore* grid, CObject* command, int ctCmd) = 0;
    virtual void RemoveCommand(CGXGridCore*, int) {}
    virtual BOOL Undo(CGXGridCore* grid) = 0;
    virtual BOOL Redo(CGXGridCore* grid) = 0;
    virtual void BeginTrans(CGXGridCore* grid, LPCTSTR name) = 0;
    virtual void CommitTrans(CGXGridCore* grid) = 0;
    virtual void Rollback(CGXGridCore* grid) = 0;
    // The cell to show after an undo or redo step.
    virtual void SetAdvancedUndoCell(CGXGridCore*, ROWCOL, ROWCOL, BOOL) {}
    virtual BOOL OnUpdateEditUndo(CGXGridCore* grid, CCmdUI* cmdUI) = 0;
    virtual BOOL OnUpdateEditRedo(CGXGridCore* grid, CCmdUI* cmdUI) = 0;
    // Save the cells and base styles of rows or columns about to be removed; FALSE when the user declines
    // the removal (too large for the undo buffer). The arrays come in null and may stay so.
    virtual BOOL StoreRemoveRowsUndoInfo(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, CObArray*&, CObArray*&,
                                         CGXLongOperation&) {
        return TRUE;
    }
    virtual BOOL StoreRemoveColsUndoInfo(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, CObArray*&, CObArray*&,
                                         CGXLongOperation&) {
        return TRUE;
    }
};

// A grid's optional message filter (nothing in the program sets one; the grid owns and deletes it): it sees
// the grid window's messages before the current cell's control, is started by the grid's initial update and
// hears of every change of the rows or columns.
class CGXAbstractGridMessageFilter : public CGXFeatureObject {
public:
    // TRUE when it took the message.
    virtual BOOL PreTranslateMessage(CGXGridCore*, MSG*) { return FALSE; }
    virtual void OnStructureChanged(CGXGridCore*) {}
    virtual void Start(CGXGridCore*) {}
};

// Update hints: a change made in one view of a document is sent to its other views, which replay its display
// part (every replay passes hint FALSE, so a hint never travels on). The grid sends them only while it is
// connected to a document. The first operation receives; the others each send one kind of change.
class CGXAbstractGridUpdateHintImp : public CGXFeatureObject {
public:
    virtual void OnHint(CGXGridCore* grid, CObject* hint) = 0;
    virtual void HintUpdateReadOnly(CGXGridCore* grid, BOOL oldReadOnly) = 0;
    virtual void HintSetCurrentCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags) = 0;
    // TRUE only when every other view could store (or reload) its current cell as asked.
    virtual BOOL HintTransferCurrentCell(CGXGridCore* grid, BOOL saveAndValidate, UINT flags) = 0;
    virtual void HintChangedRowCount(CGXGridCore* grid, ROWCOL oldCount, UINT flags) = 0;
    virtual void HintChangedColCount(CGXGridCore* grid, ROWCOL oldCount, UINT flags) = 0;
    virtual void HintFrozenCols(CGXGridCore* grid, ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags) = 0;
    virtual void HintFrozenRows(CGXGridCore* grid, ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags) = 0;
    // Only the neighbouring pane of a splitter window follows a grid's top row or left column.
    virtual void HintTopRow(CGXGridCore* grid, ROWCOL row, UINT flags) = 0;
    virtual void HintLeftCol(CGXGridCore* grid, ROWCOL col, UINT flags) = 0;
    virtual void HintInsertRows(CGXGridCore* grid, ROWCOL row, ROWCOL count, UINT flags) = 0;
    virtual void HintInsertCols(CGXGridCore* grid, ROWCOL col, ROWCOL count, UINT flags) = 0;
    virtual void HintRedrawRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                  UINT flags) = 0;
    virtual void HintRedraw(CGXGridCore* grid, UINT flags) = 0;
    virtual void HintRecalc(CGXGridCore* grid, CString* errorText) = 0;
    virtual void HintTabName(CGXGridCore* grid) = 0;
    // Directions 1 up, 2 left, 3 down, 4 right; the neighbouring pane takes the grid's top row or left
    // column.
    virtual void HintScroll(CGXGridCore* grid, int direction, ROWCOL count) = 0;
    virtual void HintSelectRange(CGXGridCore* grid, const CGXRange& range, const CGXRangeList* before) = 0;
    virtual void HintLockSelectionFrame(CGXGridCore* grid, BOOL lock) = 0;
    virtual void HintChangedSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left,
                                      ROWCOL bottom, ROWCOL right) = 0;
    virtual void HintClearSelection(CGXGridCore* grid) = 0;
    // The old sizes may be null.
    virtual void HintChangedRowHeights(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldHeights,
                                       UINT flags) = 0;
    virtual void HintChangedColWidths(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldWidths,
                                      UINT flags) = 0;
    virtual void HintStoreZoom(CGXGridCore* grid, int percent) = 0;
    virtual void HintUpdateZoom(CGXGridCore* grid, int oldPercent, UINT flags) = 0;
    virtual void HintStyleRange(CGXGridCore* grid, const CGXRange& range, const CGXStyle* style, int mode,
                                int kind, UINT flags) = 0;
    virtual void HintStylesMap(CGXGridCore* grid, UINT flags) = 0;
    virtual void HintProperties(CGXGridCore* grid, UINT flags) = 0;
    virtual void HintBaseStyle(CGXGridCore* grid, WORD id, UINT flags) = 0;
    virtual void HintCoveredCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                  UINT flags) = 0;
    virtual void HintFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                  UINT flags) = 0;
    virtual void HintMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                 UINT flags) = 0;
    virtual void HintMoveDataRows(CGXGridCore* grid, const CGXRange& range, UINT flags) = 0;
    virtual void HintMoveDataCols(CGXGridCore* grid, const CGXRange& range, UINT flags) = 0;
    virtual void HintRemoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldHeights, UINT flags) = 0;
    virtual void HintRemoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldWidths, UINT flags) = 0;
    virtual void HintMoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags) = 0;
    virtual void HintMoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags) = 0;
};

// Sorting rows by key columns (columns by key rows), and reordering stored rows and columns. Order entry i
// names the position (from the range's first row or column) of the line that is to be at position i. The
// engine's UpdateMoveData* sends the hint after the feature's update. Items are the sort's own records of the
// lines, one per line.
class CGXAbstractGridSortImp : public CGXFeatureObject {
public:
    virtual void SortKeyArray(CGXGridCore*, CGXSortInfoArray&, CPtrArray&) {}
    virtual void SortRows(CGXGridCore*, const CGXRange&, CGXSortInfoArray&, UINT) {}
    virtual void GetSortKeysRow(CGXGridCore*, ROWCOL, CGXSortInfoArray&, CStringArray&) {}
    virtual void SortCols(CGXGridCore*, const CGXRange&, CGXSortInfoArray&, UINT) {}
    virtual void GetSortKeysCol(CGXGridCore*, ROWCOL, CGXSortInfoArray&, CStringArray&) {}
    // A double click on a row or column header; TRUE when it sorted.
    virtual BOOL SortByHeader(CGXGridCore*, ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    virtual BOOL MoveDataRows(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                              int ctCmd) = 0;
    virtual BOOL MoveDataCols(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                              int ctCmd) = 0;
    virtual BOOL StoreMoveDataRows(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order) = 0;
    virtual BOOL StoreMoveDataCols(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order) = 0;
    virtual void UpdateMoveDataRows(CGXGridCore* grid, const CGXRange& range, UINT flags) = 0;
    virtual void UpdateMoveDataCols(CGXGridCore* grid, const CGXRange& range, UINT flags) = 0;
};

// Copying and moving a block of cells to another place of the grid.
class CGXAbstractGridDirectCopyMoveCellsImp : public CGXFeatureObject {
public:
    virtual BOOL CopyCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol,
                           UINT flags) = 0;
    virtual BOOL StoreCopyCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol) = 0;
    // The undo information (owned by the call from then on) puts back what an earlier move overwrote.
    virtual BOOL MoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol,
                           CObject* undoInfo, UINT flags, int ctCmd) = 0;
    virtual BOOL StoreMoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol,
                                CObject*& undoInfo, BOOL createUndoInfo, int ctCmd) = 0;
};

// Names for ranges of cells; an object given with a name stays the caller's.
class CGXAbstractGridRangeNameImp : public CGXFeatureObject {
public:
    virtual BOOL SetRangeName(CGXGridCore* grid, LPCTSTR name, const CGXRange& range, CObject* object,
                              UINT flags, int ctCmd) = 0;
    virtual BOOL GetRangeName(CGXGridCore* grid, LPCTSTR name, CGXRange& range) = 0;
    virtual BOOL DeleteRangeName(CGXGridCore* grid, LPCTSTR name, UINT flags, int ctCmd) = 0;
};

// Copy, Cut and Paste on the clipboard: the formats the grid puts there and takes back, and the direct copy and
// move of cells within one parameter object.
class CGXAbstractGridCutPasteImp : public CGXFeatureObject {
public:
    virtual BOOL CanCopy(CGXGridCore* grid) = 0;
    virtual BOOL Copy(CGXGridCore* grid) = 0;
    virtual BOOL CopyRange(CGXGridCore* grid, const CGXRangeList& ranges) = 0;
    virtual BOOL CopyTextToClipboard(CGXGridCore* grid, const CGXRangeList& ranges) = 0;
    // The cells' stored styles, or with compose their full styles.
    virtual BOOL CopyStylesToClipboard(CGXGridCore* grid, const CGXRangeList& ranges, BOOL compose) = 0;
    virtual BOOL CanCut(CGXGridCore* grid) = 0;
    virtual BOOL Cut(CGXGridCore* grid) = 0;
    // Copies, then clears the values (whole styles with styles).
    virtual BOOL CutRange(CGXGridCore* grid, const CGXRangeList& ranges, BOOL styles) = 0;
    virtual BOOL CanPaste(CGXGridCore* grid) = 0;
    // Whether the clipboard holds a format the grid pastes.
    virtual BOOL IsClipboardFormatAvailable(CGXGridCore* grid) = 0;
    virtual BOOL Paste(CGXGridCore* grid) = 0;
    virtual BOOL PasteDirectCopyMove(CGXGridCore* grid, const CGXRange& target) = 0;
    // The clipboard is open.
    virtual BOOL PasteFromClipboard(CGXGridCore* grid, const CGXRange& target) = 0;
    // TRUE when the user agrees to paste a block whose size differs from the target's.
    virtual BOOL ConfirmPaste(CGXGridCore* grid) = 0;
};

// Cells as rows and columns of text, for the clipboard and for files.
class CGXAbstractGridTextDataExchangeImp : public CGXFeatureObject {
public:
    // TRUE when not aborted and at least one cell's text was not empty.
    virtual BOOL CopyTextToFile(CGXGridCore* grid, CFile& file, const CGXRangeList& ranges) = 0;
    virtual CString GetCopyTextRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col) = 0;
    // `length` counts the buffer's characters, a terminating NUL included; the target's top-left is where
    // the text goes, and the target grows to the cells reached.
    virtual BOOL PasteTextFromBuffer(CGXGridCore* grid, LPCTSTR text, size_t length, CGXRange& target) = 0;
    virtual BOOL PasteTextRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CString& text, UINT flags,
                                 const CGXStyle* style) = 0;
    virtual BOOL CalcTextDimensions(CGXGridCore* grid, LPCTSTR text, size_t length, ROWCOL& rows,
                                    ROWCOL& cols) = 0;
};

// Cells as an archive of their styles: the grid's own clipboard format.
class CGXAbstractGridStyleDataExchangeImp : public CGXFeatureObject {
public:
    // TRUE unless aborted (or too large).
    virtual BOOL CopyCellsToArchive(CGXGridCore* grid, CArchive& ar, const CGXRangeList& ranges, BOOL compose) = 0;
    // Without compose the cell's stored style (FALSE when it stores none), with it the full style.
    virtual BOOL ExchangeCellStyle(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXStyle& style, BOOL compose) = 0;
    virtual BOOL PasteCellsFromArchive(CGXGridCore* grid, CArchive& ar, CGXRange& target, BOOL noConfirm) = 0;
};

// Find and replace through the modeless dialog; the search state is the program's one CGXFindReplaceInfo.
class CGXAbstractGridFindReplaceImp : public CGXFeatureObject {
public:
    virtual void ShowFindReplaceDialog(CGXGridCore* grid, BOOL findOnly) = 0;
    virtual void FindNext(CGXGridCore* grid, LPCTSTR text, BOOL down, BOOL matchCase) = 0;
    // The search in a cell without an editor; currentPos lets the current cell count.
    virtual BOOL FindInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col,
                            BOOL currentPos, BOOL setCell) = 0;
    // Searches the column from the next row in the search direction; row answers the row found.
    virtual BOOL NextSearchCell(CGXGridCore* grid, ROWCOL& row, ROWCOL& col, BOOL setCell) = 0;
    virtual BOOL FindInCurrentCell(CGXGridCore* grid, BOOL setCell) = 0;
    virtual void ReplaceSel(CGXGridCore* grid, LPCTSTR text, BOOL down, BOOL matchCase, LPCTSTR replace) = 0;
    virtual void ReplaceAll(CGXGridCore* grid, LPCTSTR text, LPCTSTR replace, BOOL matchCase) = 0;
    virtual void OnFindReplaceMessage(CGXGridCore* grid, CFindReplaceDialog* dialog) = 0;
    virtual BOOL ReplaceAllInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) = 0;
};

// Rows and columns made as large as their cells need (the range changes to the cells it covers).
class CGXAbstractGridResizeToFitImp : public CGXFeatureObject {
public:
    virtual BOOL ResizeRowHeightsToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells, UINT flags) = 0;
    virtual BOOL ResizeColWidthsToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells, UINT flags) = 0;
};

// The mouse operations of the interaction features answer TRUE when they took the event, which ends the
// grid's own handling of it.
class CGXAbstractGridUserResizeCellsImp : public CGXFeatureObject {
public:
    virtual BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnLButtonDblClk(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    // The tracking behind the grid's BeginTrackSize and its siblings: mode 1 a row height, 2 a column width;
    // the size is the new width (cx) or height (cy) in pixels.
    virtual BOOL OnStartTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode) = 0;
    virtual void OnMoveTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode, SIZE& size) = 0;
    virtual void OnCancelTracking(CGXGridCore* grid) = 0;
    virtual void OnEndTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode, SIZE& size) = 0;
};

// Selecting ranges with the mouse and the keys. The grid's selection operations forward here: RefreshSelection
// to SelectRange, SelectRange to StoreSelectRange, DrawSelectionChange to UpdateSelectRange, SetSelection to
// ChangeSelection, DrawSelectionRange to UpdateChangedSelection, ClearSelection to UpdateClearSelection and the
// click notification to OnCtrlClickCell.
class CGXAbstractGridUserSelectRangeImp : public CGXFeatureObject {
public:
    // Moves the current cell for a key, extending the selection while Shift is down.
    virtual BOOL ExtendSelectionOnMove(CGXGridCore* grid, int direction, int count) = 0;
    virtual BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual void SelectRange(CGXGridCore* grid, const CGXRange* range, BOOL select, BOOL draw) = 0;
    virtual BOOL StoreSelectRange(CGXGridCore* grid, const CGXRange& range, BOOL select) = 0;
    virtual void UpdateSelectRange(CGXGridCore* grid, const CGXRange& range, const CGXRangeList* before,
                                   BOOL hint) = 0;
    virtual void ChangeSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                 ROWCOL right) = 0;
    virtual void UpdateChangedSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left,
                                        ROWCOL bottom, ROWCOL right, BOOL hint) = 0;
    virtual void UpdateClearSelection(CGXGridCore* grid, BOOL hint) = 0;
    // A click that takes a row or column out of the selection with Ctrl.
    virtual BOOL OnCtrlClickCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags, POINT point) = 0;
};

// The thick frame around the selection, drawn by inverting, so that drawing it twice takes it away.
class CGXAbstractGridExcelLikeFrameImp : public CGXFeatureObject {
public:
    // One pane's part of the frame: the frame rectangle, the pane, whether the range's top and left edges
    // lie in the pane, the fill handle's corner and whether only the handle is drawn.
    virtual void DrawFrameRect(CGXGridCore* grid, CDC* dc, const RECT& frame, const RECT& clip, BOOL drawTop,
                               BOOL drawLeft, int corner, BOOL handleOnly) = 0;
    virtual void DrawRangeFrame(CGXGridCore* grid, CDC* dc, const CGXRange& range, int corner, BOOL handleOnly) = 0;
    virtual void DrawSelectionFrame(CGXGridCore* grid, CDC* dc, BOOL eraseOld, const CGXRange* range) = 0;
    virtual void RefreshSelectionFrame(CGXGridCore* grid) = 0;
    // Answers the lock state before.
    virtual BOOL LockSelectionFrame(CGXGridCore* grid, BOOL lock, BOOL hint) = 0;
};

// The fill handle at the selection frame's corner.
class CGXAbstractGridExcelLikeFillImp : public CGXFeatureObject {
public:
    virtual BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    // Takes the dotted outline of a drag away (before the window scrolls under it).
    virtual void EraseFillFrame(CGXGridCore* grid) = 0;
    virtual void DrawFillFrame(CGXGridCore* grid, const CGXRange& range, BOOL erase, BOOL draw) = 0;
    virtual BOOL FillCells(CGXGridCore* grid, const CGXRange& source, const CGXRange& filled) = 0;
    virtual void SelectFilledRange(CGXGridCore* grid, const CGXRange& range) = 0;
};

// Dragging selected rows or columns to a new place, behind the grid's StartDragSelect, ShowDragLine,
// EndDragSelect and CancelDragSelect.
class CGXAbstractGridUserDragSelectRangeImp : public CGXFeatureObject {
public:
    virtual BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) = 0;
    virtual BOOL StartSelDrag(CGXGridCore* grid, ROWCOL row, ROWCOL col) = 0;
    virtual void DoSelDrag(CGXGridCore* grid, ROWCOL startRow, ROWCOL startCol, ROWCOL targetRow,
                           ROWCOL targetCol) = 0;
    // TRUE when rows or columns were moved.
    virtual BOOL EndSelDrag(CGXGridCore* grid, ROWCOL startRow, ROWCOL startCol, ROWCOL targetRow,
                            ROWCOL targetCol) = 0;
    virtual void CancelSelDrag(CGXGridCore* grid) = 0;
};

// Moving a block of rows or columns: after a move of first..last to dest the block occupies dest ..
// dest + (last - first); the rows (columns) between close up.
class CGXAbstractGridMoveRowsColsImp : public CGXFeatureObject {
public:
    // Moves the stored data and everything keyed by row; alreadyMoved: the data moved elsewhere, only the
    // grid's own records are renumbered.
    virtual BOOL StoreMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, BOOL alreadyMoved) = 0;
    virtual void UpdateMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                                BOOL hint) = 0;
    virtual BOOL StoreMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, BOOL alreadyMoved) = 0;
    virtual void UpdateMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                                BOOL hint) = 0;
    virtual BOOL MoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, int ctCmd) = 0;
    virtual BOOL MoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, int ctCmd) = 0;
};

// Repaints what an insertion, a removal or a size change moved by scrolling the window's pixels and
// invalidating only the uncovered strip. The old sizes (one per row or column of the range) may be null.
class CGXAbstractGridOptimizedUpdateImp : public CGXFeatureObject {
public:
    virtual void UpdateInsertRows(CGXGridCore* grid, ROWCOL& first, ROWCOL& count, UINT& flags) = 0;
    virtual void UpdateInsertCols(CGXGridCore* grid, ROWCOL& first, ROWCOL& count, UINT& flags) = 0;
    virtual void UpdateRemoveRows(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldHeights,
                                  UINT flags) = 0;
    virtual void UpdateRemoveCols(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldWidths,
                                  UINT flags) = 0;
    virtual void UpdateChangedRowHeights(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldHeights,
                                         UINT& flags) = 0;
    virtual void UpdateChangedColWidths(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldWidths,
                                        UINT& flags) = 0;
};

// The commands that freeze the selected columns or rows (moved to the front first) and unfreeze them.
class CGXAbstractGridFreezeMenuHelperImp : public CGXFeatureObject {
public:
    virtual BOOL CanFreezeCols(CGXGridCore* grid) = 0;
    virtual BOOL CanUnfreezeCols(CGXGridCore* grid) = 0;
    virtual BOOL FreezeCols(CGXGridCore* grid) = 0;
    virtual BOOL UnfreezeCols(CGXGridCore* grid) = 0;
    virtual BOOL CanFreezeRows(CGXGridCore* grid) = 0;
    virtual BOOL CanUnfreezeRows(CGXGridCore* grid) = 0;
    virtual BOOL FreezeRows(CGXGridCore* grid) = 0;
    virtual BOOL UnfreezeRows(CGXGridCore* grid) = 0;
};
