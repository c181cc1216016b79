// The grid engine: one object per grid, mixed into the window class that draws it. The engine owns none of
// the grid's content: counts, sizes, styles, frozen rows and the rest live in the parameter object, which the
// engine makes or borrows. Optional behaviour is delegated to per-grid feature objects; each forwarder does
// nothing and answers 0 when its feature is not installed.
//
// Changes follow three steps a derived grid can hook: the request (Set/Insert/Remove) stores the current
// cell's edit and calls the Store step (the data change) and then the Update step (the screen).
//
// The class is large; its work is spread over focused source files by area (structure, sizes, drawing,
// current cell, mouse, keys, ranges, scrolling).
#pragma once

#include "grid/base/CGXRange.h"
#include "grid/base/GridDefs.h"
#include "grid/engine/CGXCellTipHandler.h"
#include "grid/engine/GridCoreFeatures.h"
#include "grid/style/CGXPenValue.h"
#include "platform/base/CString.h"
#include "platform/base/Win32Types.h"
#include "platform/display/WindowConstants.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

class CCmdUI;
class CArchive;
class CDocument;
class CFile;
class CFindReplaceDialog;
class CView;
class CBrush;
class CFont;
class CGXBrushValue;
class CGXControl;
class CGXFont;
class CPen;
struct GridDrawTable;
class CGXGridParam;
class CGXPluginComponent;
class CGXLongOperation;
class CGXProperties;
class CGXStylesMap;
class CGXRangeList;
class CGXStyle;
class CObArray;
class CDWordArray;
struct CPrintInfo;
class CScrollBar;
class CSplitterWnd;
class CWnd;
class GridLibraryState;
struct CRuntimeClass;

// Hit-test codes.
enum GridHit : int {
    kHitNothing = 0,
    kHitColEdge = 1,
    kHitRowEdge = 2,
    kHitCell = 3,
    kHitHeader = 4,
    kHitSelectionFrame = 5,
    kHitFillHandle = 6,
    kHitHiddenCol = 7,
    kHitHiddenRow = 8
};

enum class GridButton { Left, Middle, Right };

// Bits of the grid's mouse state while a button is down.
enum GridButtonState : WORD {
    kButtonPressed = 0x1,       // down on a cell or header, or on the fill handle
    kButtonSelecting = 0x2,     // the selection feature extends a range
    kButtonWithCtrl = 0x80,     // Ctrl was held when the button went down
    kButtonOnBoundCell = 0x100, // down on the current cell while its control is bound
    kButtonFilling = 0x200,     // the fill handle is dragged
    kButtonSelectOnly = 0x400   // Shift or Ctrl makes the press extend or add to the selection: no click for
                                // the cell's control
};

// Bits of the grid's clipboard flags (a copy reads the first meaning, a paste the second where there are two).
enum GridClipboardFlags : UINT {
    kClipboardRowHeaders = 0x01, // copy: from row 0; paste: from column 0
    kClipboardColHeaders = 0x02, // copy: from column 0; paste: from row 0
    kClipboardText = 0x08,
    kClipboardStyles = 0x10,     // preferred over text when pasting
    kClipboardConfirmSize = 0x100,
    kClipboardNoNewRows = 0x200,
    kClipboardNoNewCols = 0x400,
    kClipboardDataAccessType = 0x800,
    kClipboardEscapeBreaks = 0x1000, // line breaks in cells as \r and \n
    kClipboardDefault = 0x38
};

// Command types of the request steps.
enum GridCommandType : int { kCmdNormal = 0, kCmdRollback = 1, kCmdUndo = 2, kCmdRedo = 3 };

class CGXGridCore {
public:
    CGXGridCore(CWnd* gridWnd = nullptr, CDocument* document = nullptr, DWORD reserved = 0);
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;

    // ---- Set-up, parameter object, features, controls
    virtual void InitializeGrid();
    void SetParam(CGXGridParam* param, BOOL own = TRUE);
    CGXGridParam* GetParam() const { return m_pParam; }
    CWnd* GridWnd() const { return m_pGridWnd; }
    BOOL IsInitDone() const { return m_bInitDone; }
    void GetGridRect(RECT& rect) const;
    void SetGridRect(BOOL set, const RECT* rect = nullptr);
    virtual void SetPrintingMode(BOOL printing, BOOL takeMetrics = FALSE);
    BOOL IsPrinting() const { return m_bPrinting; }

    // ---- Printing (the print feature's; nothing without it). A view that shows the grid calls these from
    // its own printing steps, and OnGridPrepareDC from its OnPrepareDC.
    virtual void OnGridBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnGridPrint(CDC* dc, CPrintInfo* info);
    virtual void OnGridEndPrinting(CDC* dc, CPrintInfo* info);
    // A printed page is drawn in screen pixels scaled to the printer.
    void OnGridPrepareDC(CDC* dc, CPrintInfo* info) { PrepareDC(dc, info != nullptr); }
    // The print info's drawing rectangle less the properties' margins (top, left, bottom, right).
    virtual void ApplyPrintMargins(CDC* dc, CPrintInfo* info);
    // The properties draw the page's header and footer through the print feature.
    virtual void GetHeaderFooterText(CDC* dc, CPrintInfo* info);
    // The print job's pages: page column j prints the columns from column start j to the next start less
    // one, page row i likewise; the last start is one past the last printed column (row). The page row and
    // column that hold the grid's top row and left column, whether a selection is printed, and whether a
    // redraw was asked for while printing (it runs afterwards).
    CDWordArray m_printColStarts;
    CDWordArray m_printRowStarts;
    ROWCOL m_nPrintPageRow = 0;
    ROWCOL m_nPrintPageCol = 0;
    BOOL m_bPrintSelection = FALSE;
    BOOL m_bRedrawAfterPrinting = FALSE;
    // Whether printing first lets a grid of unknown size settle it: 0 never, 1 always, 2 not for a preview.
    int m_nDimensionTest = 0;
    // The printing rectangle (the drawing area while the grid prints).
    CRect& PrintRect() { return m_rectPrint; }
    // The printer's font metrics, taken by the print feature.
    void SetPrintFontMetrics(int charWidth, int lineHeight) {
        m_nPrintCharWidth = charWidth;
        m_nPrintLineHeight = lineHeight;
    }
    virtual void SetDocumentModified(BOOL modified = TRUE);
    // The document's other views, while the grid sends them hints.
    virtual void UpdateAllViews(CView* sender, LPARAM hintCode, CObject* hint);
    // Replays a hint another view of the document sent.
    virtual void ProcessUpdateHint(CObject* hint);
    // Shows the grid as part of a document's view (null: no document): its changes are sent as hints to
    // the document's other views.
    void ConnectToDocument(CDocument* document);
    CDocument* GetDocument() const { return m_pDocument; }
    // The view that shows the grid: the grid window when it is a view, else the view it fills; null for
    // a grid outside any view.
    CView* GetGridView() const;
    // The splitter window whose pane the grid's view is (null for none), as the last size change found it.
    CSplitterWnd* GetSplitterWnd() const { return m_pSplitterWnd; }
    // Looks again for the splitter pane: the splitter and the pane's row and column (m_nSplitterRow/Col).
    void UpdateSplitterPane();
    // Tells the grid apart from other grids of its document: a hint goes only to grids of its own id (-1
    // reaches every grid).
    int GetGridId() const { return m_nGridId; }
    void SetGridId(int id) { m_nGridId = id; }
    // The update-hint feature when a step is to send its hint (asked, the document wants hints, installed).
    CGXAbstractGridUpdateHintImp* HintSender(BOOL hint);
    void SetUpdateViews(BOOL on) { m_bUpdateViews = on; }

    void AddToAutoDeleteList(CGXFeatureObject* object);
    size_t GetAutoDeleteCount() const { return m_autoDeleteList.size(); }
    CGXFeatureObject* GetFeature(int entry) const { return m_features[entry]; }
    // Makes the feature when its entry is empty; the grid deletes it.
    template <class Concrete>
    void InstallFeature(int entry) {
        if (!m_features[entry]) {
            auto* object = new Concrete;
            m_features[entry] = object;
            AddToAutoDeleteList(object);
        }
    }

    // The feature objects of covered cells (with the application's pool and the spanned drawing), hidden
    // rows and columns, and clearing cells; each made once.
    void InstallCoveredCells();
    void InstallDrawSpannedCells();
    void InstallHideCells();
    void InstallClearCells();

    void RegisterControl(WORD id, CGXControl* control, BOOL isDefault = FALSE, BOOL registerName = TRUE);
    virtual CGXControl* GetRegisteredControl(WORD id);
    CGXControl* GetDefaultControl() const { return m_pDefaultControl; }
    const CGXStyle& GetStandardStyle();
    const CGXStyle& GetBaseStyle(WORD id) const;

    virtual BOOL SetReadOnly(BOOL readOnly = TRUE);
    virtual BOOL IsReadOnly();
    virtual BOOL StoreReadOnly(BOOL readOnly);
    virtual void UpdateReadOnly(BOOL oldReadOnly, BOOL hint);
    // Store steps refuse while the grid is read-only and its parameter protects the data.
    BOOL IsStoreRefused();
    // Stores one cell's style through its control's StoreStyle (the control of the style's id, else the cell's).
    BOOL StoreCellThroughControl(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind);

    // ---- Feature forwarders
    virtual BOOL SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags = 1,
                                       int ctCmd = kCmdNormal);
    virtual CGXRange* GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range);
    virtual BOOL StoreCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, BOOL set);
    virtual void UpdateCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags,
                                          BOOL hint);
    virtual BOOL ExpandRangeByCoveredCells(CGXRange& range);
    // The covered, else merged (row-wise, then column-wise), else floated range holding the cell.
    virtual CGXRange* GetSpannedRangeRowCol(ROWCOL row, ROWCOL col, CGXRange& range);
    // Floating cells (the feature's; nothing, FALSE or 0 without it). Mode 0 off, 1 delayed, 2 immediate.
    WORD GetFloatCellsMode() const;
    virtual void SetFloatCellsMode(WORD mode, BOOL redraw = TRUE);
    virtual BOOL GetFloatedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range);
    // The range's floated runs wait for evaluation; maxCol limits the delayed columns.
    virtual void DelayFloatCells(const CGXRange& range, ROWCOL maxCol = kGridNoRowCol);
    // TRUE when runs changed; `grown` grows by them. With lookup the grid's cached styles are used.
    virtual BOOL EvalFloatCells(const CGXRange& range, BOOL redraw = TRUE, CGXRange* grown = nullptr,
                                BOOL lookup = FALSE);
    // A block of one cell clears the run starting there.
    virtual BOOL SetFloatedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags = 1);
    // With floatCell: may the cell's text float; without: may the cell be covered.
    virtual BOOL CanFloatCell(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style, BOOL floatCell);
    // Works out the floated run that starts at or holds the cell (TRUE when it changed; `grown` grows by it).
    virtual BOOL CalcFloatedRange(ROWCOL row, ROWCOL col, CGXRange* grown = nullptr, BOOL lookup = FALSE);
    // The range grown by every floated run it meets.
    void ExpandRangeToFloatedCells(CGXRange& range);
    // Merged cells (the feature's). Direction 0 row-wise, 1 column-wise, -1 either (one rectangle).
    WORD GetMergeCellsMode() const;
    virtual void SetMergeCellsMode(WORD mode, BOOL redraw = TRUE);
    virtual BOOL GetMergedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range, int direction);
    virtual void DelayMergeCells(const CGXRange& range, ROWCOL maxRow = kGridNoRowCol,
                                 ROWCOL maxCol = kGridNoRowCol);
    virtual BOOL EvalMergeCells(const CGXRange& range, BOOL redraw = TRUE, CGXRange* grown = nullptr,
                                BOOL lookup = FALSE);
    virtual BOOL SetMergedCells(int direction, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                UINT flags = 1);
    virtual BOOL CanMergeCell(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style, int direction);
    virtual BOOL CanMergeStyles(const CGXStyle& style1, const CGXStyle& style2);
    // The range grown by every merged run it meets.
    void ExpandRangeToMergedCells(CGXRange& range);
    // Evaluates the range's merged and floated cells in each of the four panes it meets (the frozen lines,
    // and the scrolled ones from the top row and left column to the last ones); TRUE when any changed.
    virtual BOOL EvalSpannedCellsInPanes(const CGXRange& range, ROWCOL lastFrozenRow, ROWCOL lastFrozenCol,
                                         ROWCOL topRow, ROWCOL leftCol, ROWCOL lastRow, ROWCOL lastCol,
                                         BOOL redraw, CGXRange* grown, UINT lookup);
    // The range's merged and floated cells are evaluated where they are in view; TRUE when any changed.
    BOOL EvalVisibleSpannedCells(const CGXRange& range);
    // The range's floated and merged cells wait for evaluation (a change of styles or sizes in it).
    void DelaySpannedCells(const CGXRange& range);
    // Row and column changes: the span pools follow (the stale parts cleared) and the table is delayed.
    void ShiftSpanPools(BOOL rows, BOOL insert, ROWCOL first, ROWCOL last);
    // The styles one evaluation of floated or merged cells composes, by column, given back after each row.
    struct SpanStyleCache {
        ROWCOL row = kGridNoRowCol;
        std::map<ROWCOL, CGXStyle*> styles;
    };
    SpanStyleCache m_floatStyleCache;
    SpanStyleCache m_mergeStyleCache;
    void RecycleSpanStyles(SpanStyleCache& cache);
    // The run SetMergedCells stored last (valid while set); the merge evaluation follows it.
    CGXRange m_lastMergedRange;
    virtual BOOL HideRows(ROWCOL from, ROWCOL to, BOOL hide = TRUE, BOOL* hideArray = nullptr, UINT flags = 1,
                          int ctCmd = kCmdNormal);
    virtual BOOL HideCols(ROWCOL from, ROWCOL to, BOOL hide = TRUE, BOOL* hideArray = nullptr, UINT flags = 1,
                          int ctCmd = kCmdNormal);
    virtual BOOL IsRowHidden(ROWCOL row);
    virtual BOOL IsColHidden(ROWCOL col);
    virtual BOOL StoreHideRow(ROWCOL row, BOOL hide);
    virtual BOOL StoreHideCol(ROWCOL col, BOOL hide);
    virtual BOOL Undo();
    virtual BOOL Redo();
    virtual void BeginTrans(LPCTSTR name);
    virtual void CommitTrans();
    virtual void Rollback();
    virtual void AddCommand(CObject* command, int ctCmd);
    virtual void RemoveCommand(int ctCmd);
    virtual BOOL ExecuteCommand(CObject* command, int ctCmd);
    virtual void SetAdvancedUndoCell(ROWCOL row, ROWCOL col, BOOL setCurrent = TRUE);
    virtual BOOL SetDataUndoMode(BOOL on);
    virtual CObject* GetDataUndoInfo();
    virtual BOOL ApplyDataUndoInfo(CObject* info, BOOL flag, int extra);
    virtual void DiscardDataUndoInfo();
    // The undo feature when a change of this command type is to be recorded: installed, undo enabled and
    // not a rollback.
    CGXAbstractCommandFactory* RecordingFactory(int ctCmd);
    virtual void OnUpdateEditUndo(CCmdUI* cmdUI);
    virtual void OnUpdateEditRedo(CCmdUI* cmdUI);
    // Clipboard (the cut-and-paste feature's; FALSE without it). A cut clears whole styles with `styles`.
    virtual BOOL CanCopy();
    virtual BOOL Copy();
    virtual BOOL CopyCells(const CGXRangeList& ranges);
    virtual BOOL CanCut();
    virtual BOOL Cut();
    virtual BOOL CutCells(const CGXRangeList& ranges, BOOL styles = FALSE);
    virtual BOOL CanPaste();
    virtual BOOL Paste();
    virtual BOOL CanPasteFromClipboard();
    virtual BOOL PasteDirectCopy(const CGXRange& target);
    // The clipboard is open.
    virtual BOOL PasteStylesFromClipboard(const CGXRange& target);
    virtual BOOL ConfirmPaste();
    virtual BOOL CopyTextToClipboard(const CGXRangeList& ranges);
    virtual BOOL CopyStylesToClipboard(const CGXRangeList& ranges, BOOL compose = FALSE);
    // One range of cells, as Copy and Cut put the selected ones.
    BOOL CopyRangeToClipboard(const CGXRange& range);
    BOOL CutRangeToClipboard(const CGXRange& range, BOOL styles = FALSE);
    // Text and style exchange (the data-exchange features'; FALSE or empty without them).
    virtual BOOL CopyTextToFile(CFile& file, const CGXRangeList& ranges);
    virtual BOOL PasteTextFromBuffer(LPCTSTR text, size_t length, CGXRange& target);
    virtual BOOL PasteTextRowCol(ROWCOL row, ROWCOL col, const CString& text, UINT flags, const CGXStyle* style);
    virtual BOOL CalcBufferDimension(LPCTSTR text, size_t length, ROWCOL& rows, ROWCOL& cols);
    virtual BOOL CopyStylesToArchive(CArchive& ar, const CGXRangeList& ranges, BOOL compose = FALSE);
    virtual BOOL GetCopyStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, BOOL compose);
    virtual BOOL PasteStylesFromArchive(CArchive& ar, CGXRange& target, BOOL noConfirm = TRUE);
    // The clipboard settings the exchange reads: the flags (see kClipboard...), the text written between two
    // copied cells (empty: a TAB), the characters that end a pasted cell (empty: TAB only) and the data-access
    // type handed to the cell data.
    UINT m_nClipboardFlags = kClipboardDefault;
    CString m_strCopySeparator;
    CString m_strPasteSeparators;
    int m_nDataAccessType = 0;
    // Find and replace (the find-and-replace feature's; nothing or FALSE without it).
    virtual void ShowFindReplaceDialog(BOOL findOnly);
    virtual void SetFindText(LPCTSTR text, BOOL down, BOOL matchCase);
    virtual BOOL FindInColumn(ROWCOL& row, ROWCOL& col, BOOL setCell);
    virtual BOOL FindFromCurrentCell(BOOL setCell);
    virtual void OnReplaceSel(LPCTSTR text, BOOL down, BOOL matchCase, LPCTSTR replace);
    virtual void OnReplaceAll(LPCTSTR text, LPCTSTR replace, BOOL matchCase);
    // The find dialog's registered message.
    virtual void OnFindReplace(CFindReplaceDialog* dialog);
    // A grid whose size is not known yet settles its counts up to the cell; nothing here.
    virtual void OnTestGridDimension(ROWCOL, ROWCOL) {}
    // Resize to fit (the feature's; FALSE without it). Flag 8 never makes a row or column smaller.
    virtual BOOL ResizeRowHeightsToFit(CGXRange range, BOOL spannedCells = TRUE, UINT flags = 1);
    virtual BOOL ResizeColWidthsToFit(CGXRange range, BOOL spannedCells = TRUE, UINT flags = 1);
    // The cell data hears of a block about to change and of the change made (a data source may follow);
    // the first not while the lock is set.
    virtual void OnDataRangeChanging(const CGXRange& range);
    virtual void OnDataRangeChanged(BOOL moved);
    BOOL m_bLockDataRangeNotify = FALSE;
    virtual BOOL CanClear();
    virtual BOOL Clear(BOOL styleOnly = FALSE);
    virtual BOOL ClearCells(const CGXRangeList& ranges, BOOL styleOnly = FALSE);
    virtual CString GetCopyTextRowCol(ROWCOL row, ROWCOL col);
    // Moving the block from..to so that it starts at dest (the move feature's; FALSE and nothing moves
    // without it). The Store step moves the data and every record keyed by row or column; the Update step
    // repaints and sends the hint.
    virtual BOOL MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL StoreMoveRows(ROWCOL from, ROWCOL to, ROWCOL dest, BOOL alreadyMoved = FALSE);
    virtual BOOL StoreMoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, BOOL alreadyMoved = FALSE);
    virtual void UpdateMoveRows(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags, BOOL hint = TRUE);
    virtual void UpdateMoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags, BOOL hint = TRUE);
    // Hooks a derived grid may refuse a move or a drop with.
    virtual BOOL CanMoveRows(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL CanMoveCols(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL CanDropRows(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL CanDropCols(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
    // Reordering stored rows or columns (the sort feature's); FALSE without it.
    virtual BOOL MoveDataRows(const CGXRange& range, const CDWordArray& order, UINT flags = 1,
                              int ctCmd = kCmdNormal);
    virtual BOOL MoveDataCols(const CGXRange& range, const CDWordArray& order, UINT flags = 1,
                              int ctCmd = kCmdNormal);
    virtual BOOL StoreMoveDataRows(const CGXRange& range, const CDWordArray& order);
    virtual BOOL StoreMoveDataCols(const CGXRange& range, const CDWordArray& order);
    virtual void UpdateMoveDataRows(const CGXRange& range, UINT flags, BOOL hint = TRUE);
    virtual void UpdateMoveDataCols(const CGXRange& range, UINT flags, BOOL hint = TRUE);
    // Sorting the rows of the range by the keys' columns (the columns by the keys' rows); a table range
    // sorts every row (column) after the headers. Nothing without the sort feature.
    virtual void SortRows(CGXRange range, CGXSortInfoArray& keys, UINT flags = 1);
    virtual void SortCols(CGXRange range, CGXSortInfoArray& keys, UINT flags = 1);
    // The texts a row (column) is sorted by, one per key.
    virtual void GetSortKeyValuesRow(ROWCOL row, CGXSortInfoArray& keys, CStringArray& texts);
    virtual void GetSortKeyValuesCol(ROWCOL col, CGXSortInfoArray& keys, CStringArray& texts);
    // Orders the sort's records of the lines.
    virtual void SortKeys(CGXSortInfoArray& keys, CPtrArray& items);
    // The text a cell is sorted by: its control's value of the style.
    virtual void GetSortKeyValues(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style, CString& text);
    // Copying and moving blocks of cells (the direct copy and move feature's); FALSE without it.
    virtual BOOL CopyCellsTo(const CGXRange& range, ROWCOL destRow, ROWCOL destCol, UINT flags = 1);
    virtual BOOL StoreCopyCells(const CGXRange& range, ROWCOL destRow, ROWCOL destCol);
    virtual BOOL MoveCellsTo(const CGXRange& range, ROWCOL destRow, ROWCOL destCol, CObject* undoInfo = nullptr,
                             UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL StoreMoveCells(const CGXRange& range, ROWCOL destRow, ROWCOL destCol, CObject*& undoInfo,
                                BOOL createUndoInfo, int ctCmd);
    // Named ranges (a feature nothing installs by default); FALSE without it.
    virtual BOOL SetRangeName(LPCTSTR name, const CGXRange& range, CObject* object = nullptr, UINT flags = 1,
                              int ctCmd = kCmdNormal);
    virtual BOOL GetRangeName(LPCTSTR name, CGXRange& range);
    virtual BOOL DeleteRangeName(LPCTSTR name, UINT flags = 1, int ctCmd = kCmdNormal);
    // The display part of floated and merged cells changing: the cells' redraw and the hint; nothing
    // without the feature.
    virtual void RedrawFloatedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags = 1,
                                    BOOL hint = TRUE);
    virtual void RedrawMergedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags = 1,
                                   BOOL hint = TRUE);

    // ---- Row and column structure
    virtual ROWCOL GetRowCount();
    virtual ROWCOL GetColCount();
    virtual BOOL SetRowCount(ROWCOL count, UINT flags = 1);
    virtual BOOL SetColCount(ROWCOL count, UINT flags = 1);
    virtual BOOL StoreRowCount(ROWCOL count);
    virtual BOOL StoreColCount(ROWCOL count);
    virtual void UpdateChangedRowCount(ROWCOL oldCount, UINT flags, BOOL hint);
    virtual void UpdateChangedColCount(ROWCOL oldCount, UINT flags, BOOL hint);
    // The new rows may get sizes, cells (row by row, `colCount` per row, columns from 0) and base styles;
    // the arrays stay the caller's.
    virtual BOOL InsertRows(ROWCOL row, ROWCOL count, const int* heights = nullptr, const CObArray* cells = nullptr,
                            const CObArray* rowStyles = nullptr, ROWCOL colCount = 0, UINT flags = 1,
                            int ctCmd = kCmdNormal);
    // The cells array holds, for each row from 0 to `rowCount` - 1, the styles of the new columns.
    virtual BOOL InsertCols(ROWCOL col, ROWCOL count, const int* widths = nullptr, const CObArray* cells = nullptr,
                            const CObArray* colStyles = nullptr, ROWCOL rowCount = 0, UINT flags = 1,
                            int ctCmd = kCmdNormal);
    virtual BOOL StoreInsertRows(ROWCOL row, ROWCOL count, BOOL force = FALSE);
    virtual BOOL StoreInsertCols(ROWCOL col, ROWCOL count, BOOL force = FALSE);
    virtual void UpdateInsertRows(ROWCOL row, ROWCOL count, UINT flags, BOOL hint);
    virtual void UpdateInsertCols(ROWCOL col, ROWCOL count, UINT flags, BOOL hint);
    virtual BOOL RemoveRows(ROWCOL from, ROWCOL to, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL RemoveCols(ROWCOL from, ROWCOL to, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL StoreRemoveRows(ROWCOL from, ROWCOL to, BOOL force = FALSE);
    virtual BOOL StoreRemoveCols(ROWCOL from, ROWCOL to, BOOL force = FALSE);
    // The old sizes of the removed rows or columns (or null) let the optimised update scroll.
    virtual void UpdateRemoveRows(ROWCOL from, ROWCOL to, const int* oldHeights, UINT flags, BOOL hint);
    virtual void UpdateRemoveCols(ROWCOL from, ROWCOL to, const int* oldWidths, UINT flags, BOOL hint);
    virtual BOOL SetFrozenRows(ROWCOL frozen, ROWCOL header = 0, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL SetFrozenCols(ROWCOL frozen, ROWCOL header = 0, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual ROWCOL GetFrozenRows();
    virtual ROWCOL GetFrozenCols();
    virtual ROWCOL GetHeaderRows();
    virtual ROWCOL GetHeaderCols();
    virtual BOOL StoreFrozenRows(ROWCOL frozen, ROWCOL header);
    virtual BOOL StoreFrozenCols(ROWCOL frozen, ROWCOL header);
    virtual void UpdateFrozenRows(ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags, BOOL hint);
    virtual void UpdateFrozenCols(ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags, BOOL hint);
    BOOL IsFrozenRow(ROWCOL row);
    BOOL IsFrozenCol(ROWCOL col);
    virtual void SetTopRow(ROWCOL row, UINT flags = 1, BOOL hint = TRUE);
    virtual void SetLeftCol(ROWCOL col, UINT flags = 1, BOOL hint = TRUE);
    ROWCOL GetTopRow() const { return m_bPrinting ? m_nPrintTopRow : m_nTopRow; }
    ROWCOL GetLeftCol() const { return m_bPrinting ? m_nPrintLeftCol : m_nLeftCol; }
    ROWCOL GetClientRow(ROWCOL row);
    ROWCOL GetRow(ROWCOL visibleIndex);
    ROWCOL GetClientCol(ROWCOL col);
    ROWCOL GetCol(ROWCOL visibleIndex);
    virtual BOOL CanChangeTopRow(ROWCOL) { return TRUE; }
    virtual BOOL CanChangeLeftCol(ROWCOL) { return TRUE; }
    virtual void OnTopRowChanged() {}
    virtual void OnLeftColChanged() {}
    // Whether a drag of the selected rows (columns) first..last may start: not while Ctrl or Shift is down.
    virtual BOOL CanStartDragSelectRows(ROWCOL first, ROWCOL last);
    virtual BOOL CanStartDragSelectCols(ROWCOL first, ROWCOL last);

    // ---- Sizes, hit testing, cursors, zoom
    virtual BOOL SetRowHeight(ROWCOL from, ROWCOL to, int height, const int* heights = nullptr, UINT flags = 1,
                              int ctCmd = kCmdNormal);
    virtual BOOL SetColWidth(ROWCOL from, ROWCOL to, int width, const int* widths = nullptr, UINT flags = 1,
                             int ctCmd = kCmdNormal);
    virtual BOOL SetDefaultRowHeight(int height, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual BOOL SetDefaultColWidth(int width, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual int GetRowHeight(ROWCOL row);
    virtual int GetColWidth(ROWCOL col);
    virtual int GetDefaultRowHeight();
    virtual int GetDefaultColWidth();
    virtual BOOL StoreRowHeight(ROWCOL row, int height);
    virtual BOOL StoreColWidth(ROWCOL col, int width);
    virtual BOOL StoreDefaultRowHeight(int height);
    virtual BOOL StoreDefaultColWidth(int width);
    // The old sizes (one per row or column, or null) let the optimised update scroll.
    virtual void UpdateChangedRowHeights(ROWCOL from, ROWCOL to, const int* oldHeights, UINT flags, BOOL hint);
    virtual void UpdateChangedColWidths(ROWCOL from, ROWCOL to, const int* oldWidths, UINT flags, BOOL hint);
    void GetRowHeights(ROWCOL from, ROWCOL to, std::vector<int>& heights);
    void GetColWidths(ROWCOL from, ROWCOL to, std::vector<int>& widths);
    virtual int HitTest(POINT point, ROWCOL* row = nullptr, ROWCOL* col = nullptr, RECT* cellRect = nullptr);
    virtual int HitTestSelectionFrame(ROWCOL row, ROWCOL col, POINT point, const RECT& cellRect);
    // The user-resize feature's tracking, which also runs without the mouse: mode 1 a row height, 2 a column
    // width; the size is the new width (cx) or height (cy) in pixels. FALSE and nothing without the feature.
    virtual BOOL BeginTrackSize(ROWCOL row, ROWCOL col, int mode);
    virtual void TrackSize(ROWCOL row, ROWCOL col, int mode, SIZE& size);
    virtual void EndTrackSize(ROWCOL row, ROWCOL col, int mode, SIZE& size);
    virtual void CancelTrackSize();
    // Whether rows (TRUE) or columns (FALSE) can be resized with the mouse at all.
    virtual BOOL HasUserResizeFeature(BOOL rows) const {
        (void)rows;
        return m_features[kFeatureUserResizeCells] != nullptr;
    }
    // Hooks of mouse resizing: whether a row or column may be resized, and each size while tracking and
    // at its end.
    virtual BOOL CanResizeRow(ROWCOL) { return TRUE; }
    virtual BOOL CanResizeCol(ROWCOL) { return TRUE; }
    virtual BOOL OnTrackRowHeight(ROWCOL, int) { return TRUE; }
    virtual BOOL OnTrackColWidth(ROWCOL, int) { return TRUE; }
    virtual BOOL OnTrackRowHeightEnd(ROWCOL, int) { return TRUE; }
    virtual BOOL OnTrackColWidthEnd(ROWCOL, int) { return TRUE; }
    // Whether a row (kind 1, index the row) or column (kind 2) is being resized.
    BOOL GetUserResizeState(int& kind, ROWCOL& index) const;
    // The cursor resource for a point (0 for the arrow), as UpdateCursor would show it.
    virtual UINT CursorIdAt(POINT point);
    BOOL ShowsCursorsAsActiveView();
    virtual void UpdateCursor(POINT point);
    virtual void RefreshCursor(UINT forcedId);
    virtual void SetGridCursor(UINT resourceId, LPCTSTR systemId);
    virtual void SetZoom(int percent, UINT flags = 1);
    virtual int GetZoom();
    virtual BOOL StoreZoom(int percent, BOOL hint = TRUE);
    virtual void UpdateZoom(int oldPercent, UINT flags, BOOL hint);
    void UpdateFontMetrics();
    int GetFontHeight() const { return m_bPrinting ? m_nPrintLineHeight : m_nLineHeight; }
    int GetCharWidth() const { return m_bPrinting ? m_nPrintCharWidth : m_nCharWidth; }
    void CalcFontMetrics(int& charWidth, int& lineHeight);
    virtual void GetFontMetrics(CDC* dc, int& charWidth, int& lineHeight);

    // Rectangles of cells and ranges, in window pixels.
    CRect CalcCellRect(ROWCOL row, ROWCOL col);
    CRect CalcCellRectSpanned(ROWCOL row, ROWCOL col);
    CRect CalcRangeRectCovered(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    CRect CalcRangeRectSpanned(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    CRect ComputeCellRangeRect(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, BOOL noLimit = FALSE);
    // The visible index under the point (-1 past the last one); `edge` gets its top or left pixel.
    ROWCOL CalcClientRowFromPt(POINT point, int* edge = nullptr);
    ROWCOL CalcClientColFromPt(POINT point, int* edge = nullptr);
    ROWCOL CalcBottomRowFromRect(const RECT& rect);
    ROWCOL CalcRightColFromRect(const RECT& rect);
    // As the two above; `pastLast` tells whether the rectangle's corner lies past the last row (column).
    ROWCOL CalcBottomRowFromRectEx(const RECT& rect, BOOL& pastLast);
    ROWCOL CalcRightColFromRectEx(const RECT& rect, BOOL& pastLast);
    void CalcBottomRightFromRect(const RECT& rect, ROWCOL& row, ROWCOL& col);
    int CalcClientRowTop(ROWCOL visibleIndex);
    int CalcClientColLeft(ROWCOL visibleIndex);
    CRect CalcRectBelowRow(ROWCOL row);
    // The part of the grid rectangle that scrolls: below the frozen rows, or right of the frozen columns.
    CRect ScrollArea(BOOL vertical);
    CRect CalcRectRightOfCol(ROWCOL col);
    int CalcSumOfRowHeights(ROWCOL from, ROWCOL to, int limit = 0);
    int CalcSumOfColWidths(ROWCOL from, ROWCOL to, int limit = 0);
    int CalcSumOfClientRowHeights(ROWCOL from, ROWCOL to, int limit = 0);
    int CalcSumOfClientColWidths(ROWCOL from, ROWCOL to, int limit = 0);
    // The last visible row and column at the grid rectangle's bottom-right, cached.
    ROWCOL GetLastVisibleRow();
    ROWCOL GetLastVisibleCol();
    // The rows or columns in view changed: the cache is computed again when next asked.
    void ResetLastVisible() { m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol; }

    // ---- Styles of cells: stored, composed and cached
    // The cell's composed style, owned by the grid until the caches are freed.
    virtual const CGXStyle& LookupStyleRowCol(ROWCOL row, ROWCOL col);
    virtual CGXStyle* CreateStyle();
    virtual void RecycleStyle(CGXStyle* style);
    virtual void ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, BOOL withStandard = TRUE);
    virtual BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind = 0);
    virtual BOOL LoadStoredStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, int mode, int kind = 0);
    // With an undo array (a record of what the cells held, row by row) the cells get that back instead.
    virtual BOOL SetStyleRange(const CGXRange& range, const CGXStyle* style, int mode = kMergeOverride,
                               int kind = 0, const CObArray* undoArray = nullptr, UINT flags = 1,
                               int ctCmd = kCmdNormal);
    // The stored styles of the cells, row by row (null where a cell stores none); the caller owns the array
    // and its styles. An abort seen through the long operation throws the user exception.
    virtual CObArray* CopyStyleArray(const CGXRange& cells, int kind, CGXLongOperation* operation = nullptr);
    // Asks whether to go on without an undo record; TRUE for OK.
    BOOL ConfirmTooLargeForUndo();
    virtual void UpdateStyleRange(const CGXRange& range, const CGXStyle* style, int mode, int kind, UINT flags,
                                  BOOL hint);
    // The text as the value of every cell of the range.
    virtual BOOL SetValueRange(const CGXRange& range, LPCTSTR text, int mode = kMergeOverride, UINT flags = 1);
    // The same with a number value (stored with the number value type).
    BOOL SetValueRangeNumber(const CGXRange& range, DWORD value, int mode = kMergeOverride, UINT flags = 1);
    // The text as the user would type it, turned into the cell's value by the cell's control.
    virtual BOOL SetControlTextRowCol(ROWCOL row, ROWCOL col, const CString& text, UINT flags = 1,
                                      const CGXStyle* style = nullptr);
    // The grid's styles map, properties or one base style take the given contents; refused while read-only.
    virtual BOOL ChangeStylesMap(const CGXStylesMap& stylesMap, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual void UpdateStylesMap(UINT flags, BOOL hint);
    virtual BOOL ChangeProperties(const CGXProperties& properties, UINT flags = 1, int ctCmd = kCmdNormal);
    virtual void UpdateProperties(UINT flags, BOOL hint);
    virtual BOOL ChangeBaseStyle(WORD id, const CGXStyle& style, int mode = kMergeOverride, UINT flags = 1,
                                 int ctCmd = kCmdNormal);
    virtual void UpdateBaseStyle(WORD id, UINT flags, BOOL hint);
    // The cell's value text as composed (header labels included).
    const CString& GetValueRowCol(ROWCOL row, ROWCOL col);
    // The value as stored in the cell data, without base styles.
    CString GetStoredValueRowCol(ROWCOL row, ROWCOL col);
    virtual CGXControl* GetControlRowCol(ROWCOL row, ROWCOL col);
    // Empties the current cell's style and control caches (its style changed).
    void ResetCurrentCellCache();
    size_t GetFreeStyleCount() const { return m_styleFreeList.size(); }

    // ---- Helpers of the features
    // Copies of the selected ranges; with an empty selection the current cell when asked. FALSE when empty.
    BOOL GetSelectedRangeList(CGXRangeList& list, BOOL addCurrentCell);
    virtual BOOL IsCellInRangeList(ROWCOL row, ROWCOL col, const CGXRangeList& list);
    void GetCurrentCellText(CString& text);
    // A search found nothing: a beep, no message.
    virtual void OnTextNotFound(LPCTSTR text);

    // ---- Selection, its frame and the fill handle (forwarders: nothing and 0 without the feature)
    // Selects or deselects the range and draws the change.
    virtual void RefreshSelection(const CGXRange* range, BOOL select, BOOL update);
    // Changes the list only.
    virtual BOOL SelectRange(const CGXRange& range, BOOL select = TRUE);
    // Inverts the cells of the range whose selection differs from the list `before`.
    virtual void DrawSelectionChange(const CGXRange& range, const CGXRangeList* before, BOOL update);
    // The range at the position takes the corners (a zero top or left makes whole columns or rows); a null
    // position clears the whole selection.
    void SetSelection(POSITION position, ROWCOL top = 0, ROWCOL left = 0, ROWCOL bottom = 0, ROWCOL right = 0);
    virtual void DrawSelectionRange(POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                    BOOL update);
    virtual void ClearSelection(BOOL update = TRUE);
    // Empties the selection: through the selection feature, which inverts what was selected, or else by
    // repainting the grid.
    void ClearSelectionList();
    // Hooks of the selection: the new range (or null), whether the mouse or the keys change it.
    virtual BOOL CanStartSelection(ROWCOL, ROWCOL, UINT, POINT) { return TRUE; }
    virtual BOOL CanChangeSelection(const CGXRange* range, BOOL byMouse, BOOL byKeys);
    virtual void OnChangedSelection(const CGXRange*, BOOL, BOOL) {}
    virtual void OnChangingSelection(const CGXRange*, BOOL, BOOL) {}
    virtual BOOL CanSelectCurrentCell(ROWCOL, ROWCOL, UINT, POINT) { return TRUE; }
    // Inverts one pane's part of the selection frame (the frame rectangle clipped to the pane).
    virtual void DrawExcelLikeFrameRects(CDC* dc, const RECT& frame, const RECT& clip, BOOL drawTop, BOOL drawLeft,
                                         int corner, BOOL handleOnly);
    void DrawExcelLikeFrame(CDC* dc, const CGXRange& range, int corner, BOOL handleOnly);
    // Takes the frame away from where it is shown (eraseOld) and puts it around the range (none: no frame).
    void UpdateExcelLikeFrame(CDC* dc, BOOL eraseOld, const CGXRange* range);
    // Inverts the shown frame where the grid now puts it; a scroll calls it before and after it moves the
    // pixels, so that the frame leaves with the old place and comes back at the new one.
    void RefreshExcelLikeFrame();
    // Answers the lock state before (0 without the feature).
    BOOL LockExcelLikeFrame(BOOL lock, BOOL redraw);
    virtual BOOL CanStartExcelLikeFill(const CGXRange&, UINT, POINT) { return TRUE; }
    // Asked (target, source) before each outline of a fill is shown: FALSE shows none, and nothing is filled.
    virtual BOOL CanExcelLikeFill(const CGXRange&, const CGXRange&) { return TRUE; }
    // Fills `filled` from `source`.
    virtual BOOL ApplyExcelLikeFill(const CGXRange& filled, const CGXRange& source);
    virtual void AddExcelLikeFillRange(const CGXRange& range);
    void SetExcelLikeFillImp(CGXAbstractGridExcelLikeFillImp* fill, BOOL autoDelete);
    // What a drag of the fill handle copies (the parameter's bits: 1 values as text, 2 whole styles); the
    // handle takes the mouse only while the frame is on and this is not 0.
    WORD GetExcelLikeFillFlags() const;

    // ---- Dragging selected rows and columns (the drag-select feature's; 0 without it)
    // Starts a drag of the selected rows (col 0) or columns (row 0) holding the cell.
    virtual BOOL StartDragSelect(ROWCOL row, ROWCOL col);
    // Shows where the block would land.
    virtual void ShowDragLine(ROWCOL row, ROWCOL col, ROWCOL targetRow, ROWCOL targetCol);
    // Drops it; TRUE when rows or columns were moved.
    virtual BOOL EndDragSelect(ROWCOL row, ROWCOL col, ROWCOL targetRow, ROWCOL targetCol);
    virtual void CancelDragSelect();
    // The drag state: mode 0 none, 1 columns, 2 rows; the target row and column (at least 1).
    struct DragSelectState {
        int mode = 0;
        ROWCOL targetRow = 1;
        ROWCOL targetCol = 1;
    };
    DragSelectState m_dragSelect;
    // The thin window that shows where rows, columns or a size will land: made by the dragging features on
    // first use, owned by the grid, destroyed at the drop or a cancel.
    CWnd* GetDragLineWnd() const { return m_pDragLineWnd.get(); }
    void SetDragLineWnd(CWnd* wnd);
    void DestroyDragLineWnd();

    // ---- Mouse resizing: the tracking state the user-resize feature keeps with the grid
    struct UserResizeState {
        BOOL moved = FALSE;
        int mode = 0; // 1 row height, 2 column width
        ROWCOL row = 0;
        ROWCOL col = 0;
        CRect fixedLine;   // at the leading edge: the origin of sizes
        CRect initialLine; // at the trailing edge when tracking began
        CRect currentLine; // where the edge is drawn now
        int startSize = 0;
        BOOL hidden = FALSE; // hidden when tracking began
        BOOL stored = FALSE; // the size map held an explicit size: storedValue, as kept there
        LONG storedValue = 0;
        BOOL invertLine = FALSE;
        BOOL headerPreview = FALSE;
        BOOL live = FALSE;
        BOOL lineWindow = FALSE;
        BOOL redrawHeader = FALSE;
    };
    UserResizeState m_userResize;

    // ---- Freezing the selected rows or columns (the freeze feature's; FALSE without it)
    virtual BOOL CanFreezeCols();
    virtual BOOL CanUnfreezeCols();
    virtual BOOL FreezeCols();
    virtual BOOL UnfreezeCols();
    virtual BOOL CanFreezeRows();
    virtual BOOL CanUnfreezeRows();
    virtual BOOL FreezeRows();
    virtual BOOL UnfreezeRows();

    // ---- Marked headers: redraws the header cells of the cell (which 0 both, 1 the column's, 2 the row's).
    virtual void MarkEditHeader(ROWCOL row, ROWCOL col, int which, UINT flags);

    // ---- Auto-scroll: the plug-in (owned by the plug-in list) serves timer 992 while the request is on.
    struct AutoScrollState {
        BOOL available = FALSE; // the plug-in is installed
        BOOL start = FALSE;     // started, and the plug-in has not taken the request yet
        BOOL vertical = FALSE;
        BOOL horizontal = FALSE;
        BOOL stop = FALSE;      // a stop was asked for
        BOOL keyMode = FALSE;   // a held key repeats instead of the mouse scrolling
        int direction = -1;     // a fixed direction (1-4), or -1 to follow the mouse
        UINT virtKey = 0;
        UINT keyData = 0;
        UINT_PTR timer = 0;
    };
    AutoScrollState m_autoScroll;
    CGXPluginComponent* GetAutoScrollPlugin() const { return m_pAutoScrollPlugin; }
    // The grid keeps the plug-in in its plug-in list and marks auto-scroll available.
    void SetAutoScrollPlugin(CGXPluginComponent* plugin);

    // Selection state the selection feature keeps with the grid: the range being extended (its position in
    // the parameter's list, or null) and the cell it is extended from.
    struct SelectionGesture {
        POSITION current = nullptr;
        ROWCOL anchorRow = 0;
        ROWCOL anchorCol = 0;
    };
    SelectionGesture m_selection;
    // The cell the mouse or the keys reached last.
    ROWCOL GetLastRow() const { return m_nLastMoveRow; }
    ROWCOL GetLastCol() const { return m_nLastMoveCol; }
    void SetLastCell(ROWCOL row, ROWCOL col) {
        m_nLastMoveRow = row;
        m_nLastMoveCol = col;
    }
    // While set (cells being inverted, a drag of selected rows), floated and merged cells are not evaluated.
    BOOL m_bLockEvalFloatCells = FALSE;
    BOOL m_bLockEvalMergeCells = FALSE;
    // Where the selection frame was drawn last: a cells range whose valid flag says it is shown, the fill
    // handle's corner (0 bottom-right, 2 bottom-left, 7 top-right) and the lock that keeps it from being
    // drawn or erased.
    struct ExcelLikeFrameState {
        CGXRange range;
        int corner = 0;
        BOOL locked = FALSE;
    };
    ExcelLikeFrameState m_excelLikeFrame;
    // Set by the user-resize and drag-select features while they track the mouse.
    BOOL m_bSizeTracking = FALSE;
    BOOL m_bDragging = FALSE;
    // The style a control's StoreDisplayText stores through, while it does (null otherwise).
    const CGXStyle* m_pStyleBeingStored = nullptr;
    // Set while a cell's drop-down list is open.
    BOOL m_bDropDownOpen = FALSE;

    // ---- Hooks a derived grid overrides
    // A click fell inside the selected text of the cell's editor (its selection is still the old one): a
    // grid that drags text out of its cells starts the drag here and answers TRUE. FALSE in the base.
    virtual BOOL OnEditSelectionClick(ROWCOL, ROWCOL) { return FALSE; }
    virtual BOOL OnStartEditing(ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL OnValidateCell(ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL OnEndEditing(ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL OnCancelEditing(ROWCOL, ROWCOL) { return TRUE; }
    virtual void OnEditingCancelled(ROWCOL, ROWCOL) {}
    virtual BOOL CanClearCell(ROWCOL, ROWCOL) { return TRUE; }
    // The pointer moved over a cell that is not pressed.
    virtual BOOL OnControlMouseRowCol(ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    virtual BOOL OnLeftCell(ROWCOL, ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
    // Tells the library's state observers (its first two observers' first operation) of the grid's state.
    virtual void NotifyStateObservers();
    virtual void OnInitCurrentCell(ROWCOL row, ROWCOL col);
    virtual void OnMovedCurrentCell(ROWCOL, ROWCOL) {}
    // The cell's editor changed its text; the control's ReportModified answers with this.
    virtual BOOL OnModifyCell(ROWCOL, ROWCOL) {
        SetDocumentModified(TRUE);
        return TRUE;
    }
    // Without the selection feature nothing takes the click.
    virtual BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, POINT point);
    virtual BOOL OnMButtonClickedRowCol(ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    virtual BOOL OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    // A double-clicked header sorts through the sort feature; FALSE without it.
    virtual BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, POINT point);
    virtual BOOL OnMButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    virtual BOOL OnRButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    virtual void OnClickedButtonRowCol(ROWCOL, ROWCOL) {}
    virtual void SetWarningText(LPCTSTR text);
    virtual void DisplayWarningText();
    const CString& GetWarningText() const { return m_strWarningText; }

    // ---- Current cell (state the structure keeps in step)
    // A current cell beyond the counts is dropped here for good.
    BOOL GetCurrentCell(ROWCOL& row, ROWCOL& col, BOOL allowWhilePrinting = FALSE);
    // -1 matches any row or column.
    BOOL IsCurrentCell(ROWCOL row, ROWCOL col, BOOL allowWhilePrinting = FALSE);
    // Flags: 0x02/0x04 update the window at once, 0x08 scroll into view, 0x10 activate, 0x20 keep the focus
    // where it is, 0x40 no hint, 0x80 do not select.
    virtual BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = 0x0A);

private:
    // The steps of SetCurrentCell over the change it makes (GridCoreCurrentCell.cpp).
    struct CurrentCellChange;
    int HeaderMarkKind(const CurrentCellChange& change);
    BOOL LeaveCurrentCell(const CurrentCellChange& change);
    void ReleaseLeftCell(const CurrentCellChange& change, BOOL stored);
    void RedrawLeftCell(const CurrentCellChange& change, BOOL stored);
    BOOL EnterCurrentCell(const CurrentCellChange& change);
    void BindCurrentCellControl(const CurrentCellChange& change, CGXControl* control);
    void SelectOnlyCurrentCell(ROWCOL row, ROWCOL col);

public:
    void SetCurrentCellState(BOOL valid, ROWCOL row, ROWCOL col);
    BOOL IsActiveCurrentCell();
    // Whether the grid window or one of its children has the focus.
    BOOL IsGridActive() const { return m_bGridActive; }
    void SetGridActive(BOOL active) { m_bGridActive = active; }
    // While set, losing the activation changes nothing: a control that opens a server over its cell takes
    // the focus away for that moment only.
    BOOL m_bLockActivateGrid = FALSE;
    // Set by a control whose click took the focus elsewhere (a server opened over the cell): the rest of
    // the click (moving the current cell, scrolling it into view) is dropped.
    BOOL m_bClickInterrupted = FALSE;
    CGXControl* GetCurrentCellControl();
    virtual BOOL CheckEnabledOrValidate(BOOL testNew, ROWCOL row, ROWCOL col, ROWCOL curRow, ROWCOL curCol);
    virtual BOOL ScrollCellInView(ROWCOL row, ROWCOL col, UINT flags = 1, BOOL floatCell = FALSE);
    BOOL m_bAlwaysRedrawCurrentCell = FALSE;

    // ---- Drawing hooks used by the structure and size steps
    virtual void Redraw(UINT flags = 1, BOOL hint = TRUE);
    // Recomputes cells whose values the data object computes and repaints; FALSE for an empty grid, when
    // the data object cannot start, or when a forced one reports an error (the text goes to `errorText`,
    // else to a message box).
    virtual BOOL Recalc(BOOL force = TRUE, CString* errorText = nullptr, BOOL hint = TRUE);
    // Whether the data object computes the cell (the top-left cell of its covered range); FALSE without one.
    virtual BOOL IsRecalcCell(ROWCOL row, ROWCOL col);
    // The data object's recalculation hooks; nothing without a data object.
    virtual void RecalcHook1(ROWCOL row, ROWCOL col, int flag);
    // Not while a recalculation paint runs.
    virtual void RecalcHook2(const CGXRange& range);
    virtual void RecalcHook3(BOOL flag);
    virtual void RecalcHook4();
    virtual BOOL RecalcHook5(CString& text);
    // While on, storing a cell does not tell the hook of the cell (the caller told it of a whole block, as
    // SetStyleRange does); answers the old setting.
    BOOL SuspendCellRecalcHook(BOOL suspend) {
        const BOOL old = m_bInSetStyleRange;
        m_bInSetStyleRange = suspend;
        return old;
    }
    // The grid's window calls: every invalidation, immediate update and pixel scroll goes through these
    // (a test grid records them).
    virtual void InvalidateGridRect(const RECT* rect, BOOL erase = TRUE);
    virtual void UpdateGridWindow();
    virtual void UpdateScrollbars(BOOL noRepaint = TRUE, BOOL onlyIfCountsChanged = FALSE);
    // Directions: 1 up, 2 left, 3 down, 4 right; TRUE when the top row or left column moved.
    virtual BOOL ScrollCells(int direction, ROWCOL count, UINT flags = 1);
    // Scrolls and lets the other views follow.
    virtual BOOL ScrollCellsWithHint(int direction, ROWCOL count);
    // Flags as ScrollWindowEx takes them; children always move with the pixels.
    virtual void ScrollGridWindow(int dx, int dy, const RECT& scrollRect, const RECT& clipRect,
                                  UINT flags = SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    // An active current cell's window is hidden before its cell moves; the next drawing of the cell places it
    // again (a cell in the frozen rows or columns does not move). TRUE when it was hidden.
    BOOL HideCurrentCellForScroll(BOOL vertical);
    BOOL LockScrollbars(BOOL lock);
    // Positions in grid units; the bar holds them divided by the scroll factor.
    virtual void SetScrollRange(int bar, ROWCOL minPos, ROWCOL maxPos, BOOL redraw = TRUE);
    virtual ROWCOL SetScrollPos(int bar, ROWCOL position, BOOL redraw = TRUE);
    virtual ROWCOL GetScrollPos(int bar);
    int ScrollFactor(int bar) const;
    // Direction -1 follows the mouse; in key mode the key (with its key data) repeats instead.
    void StartAutoScroll(BOOL capture, BOOL vertical, BOOL horizontal, int direction = -1, BOOL keyMode = FALSE,
                         UINT virtKey = 0, UINT keyData = 0);
    static constexpr UINT_PTR kAutoScrollTimerId = 992;
    // The parent whose scroll bars the grid borrows (a window of a class the library lists, a tab window),
    // or null.
    CWnd* GetSharedScrollBarParent() const;
    // The borrowed scroll bar of that direction, unless the grid window has its own.
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;
    // Modes: 0 never shown, 10 shown when needed, 12 the parent's bars.
    virtual void SetScrollBarMode(int bar, int mode, BOOL redraw = TRUE);
    int GetScrollBarMode(int bar) const { return bar == SB_VERT ? m_nVScrollMode : m_nHScrollMode; }
    virtual void SyncCurrentCell(BOOL store = TRUE);
    virtual void HideCurrentCell();
    virtual BOOL TransferCurrentCell(BOOL saveAndValidate = TRUE, UINT flags = 1, BOOL hint = TRUE);
    virtual void FreeObjectCache();
    // Frees the caches whole even during a move of the current cell (stored styles changed).
    void FreeObjectCacheForChange();

    // ---- Painting
    // Printing: screen pixels scaled to the device. Otherwise, when the parameter asks for printer metrics,
    // the printer measures and the screen draws at its scale.
    virtual void PrepareDC(CDC* dc, BOOL printing = FALSE);
    // The DC of the drawing in progress, else the grid window's own one with the standard font selected,
    // kept until released.
    CDC* GetGridDC();
    // Not while drawing or while a long operation runs.
    void ReleaseGridDC();
    // Releases it whatever runs (the GDI cache that its font comes from is going).
    void DropGridDC();
    virtual void OnGridDraw(CDC* dc);
    BOOL SetPaintWithMemoryDC(BOOL on);
    // The paint leaves the rectangle untouched on the screen (a control's window lies there): a direct paint
    // from now on, a memory-DC paint when it copies its bitmap.
    void ExcludeFromNextPaint(const RECT& rect);
    // Set while a control moves the focus or hides its window, so that focus changes are not taken for the
    // user leaving the grid.
    BOOL IsFocusChangeInProgress() const { return m_bSettingFocus; }
    void SetFocusChangeInProgress(BOOL on) { m_bSettingFocus = on; }
    // Set while the current cell moves or the grid scrolls or repaints in steps (the grid's own paint in
    // progress); answers the setting before.
    BOOL SetMovingCurrentCell(BOOL moving) {
        const BOOL old = m_bMovingCurrentCell;
        m_bMovingCurrentCell = moving;
        return old;
    }
    // Builds the drawing table of the visible rows and columns and draws it: the cell-by-cell feature gets it
    // first, and the grid draws it itself when that declines.
    virtual void DrawCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, CDC* dc);
    // While a drawing runs, floated and merged runs that change are not redrawn (they are being drawn).
    BOOL IsDrawing() const { return m_nDrawingDepth > 0; }
    // One cell of the drawing table at its place (the spanned-cell drawing first, then its control), the
    // borders along one column or row of it (equal neighbours joined, grid lines where no border is set),
    // and the selected cells inverted.
    void DrawTableCell(GridDrawTable& table, ROWCOL i, ROWCOL j);
    void DrawTableColBorders(GridDrawTable& table, ROWCOL j);
    void DrawTableRowBorders(GridDrawTable& table, ROWCOL i);
    void DrawInvertedCells(GridDrawTable& table);
    // What lies right of the grid's last column and below its last row, when the table reaches them.
    void DrawOutsideCells(GridDrawTable& table);
    // The cell-by-cell feature's backgrounds of the table; nothing without it.
    void DrawOldStyleBorders(GridDrawTable& table);
    // Set for the grid's life once it drew cell by cell.
    BOOL m_bDrawnCellByCell = FALSE;
    virtual void DrawCellControl(CDC* dc, ROWCOL row, ROWCOL col, const RECT& rect, const CGXStyle& style);
    virtual void DrawInvertCell(CDC* dc, ROWCOL row, ROWCOL col, const RECT& rect);
    // Whether the current cell, selected, shows the pixel lines just inside its grid lines inverted by its
    // own layers: the strips DrawInvertCell inverts and the frame its control draws while shown invert them
    // once each.
    BOOL CurrentCellLinesInverted();
    // Kind 1 vertical, 2 horizontal; flags 0x8/0x4 invert, 0x2 dragging line, 0x1 tracking line.
    virtual void DrawGridLine(CDC* dc, int x, int y, int cx, int cy, int kind, ROWCOL index, UINT flags,
                              COLORREF colour = CLR_INVALID);
    void DrawBorderLine(const CGXPenValue& pen, const RECT& rect, int side, CDC* dc, const CGXBrushValue* interior,
                        BOOL blackAndWhite = FALSE);
    CRect CalcTrackingLineRect(int kind, ROWCOL visibleIndex);
    void DrawTrackingLine(CDC* dc, int kind, ROWCOL visibleIndex, UINT flags);
    void FillRectWithBrush(CDC* dc, const RECT& rect, const CGXBrushValue& brush);
    // The area inside the cell's borders (and, with inner, its grid lines and 3D frame).
    virtual CRect SubtractBorders(const RECT& cell, const CGXStyle& style, BOOL inner);
    virtual CSize AddBorders(int width, int height, const CGXStyle& style);
    BOOL CalcClientRowColFromPt(POINT point, ROWCOL& row, ROWCOL& col, RECT* rect = nullptr);
    void CalcClientRowColFromPtClamped(POINT point, ROWCOL& row, ROWCOL& col);
    virtual void RedrawRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags = 1,
                              BOOL hint = TRUE);
    void RedrawRange(const CGXRange& range, UINT flags = 1, BOOL hint = TRUE);
    // Whether the cell being drawn paints its own background (its neighbours' differ, or it spans cells).
    BOOL IsDrawCellBackground() const { return m_bDrawCellBackground; }
    void SetDrawCellBackground(BOOL on) { m_bDrawCellBackground = on; }
    // The style's top, bottom, left and right borders along the rectangle's sides.
    void DrawCellBorders(CDC* dc, const RECT& rect, const CGXStyle& style);
    BOOL LinesOn(BOOL vertical);
    // A properties colour resolved for drawing (black and white when printing so).
    COLORREF PropertyColor(int index);

    // ---- GDI caches and fonts
    CFont* GetFont(const CGXFont& font);
    CBrush* GetBrush(const CGXBrushValue& brush);
    CPen* GetPen(const CGXPenValue& pen);
    CFont* SelectZoomedFont(CDC* dc, const CGXFont& font);
    // Selects the style's font unless it equals the standard one; answers the font selected before.
    virtual CFont* LoadFont(CDC* dc, const CGXStyle* style, const CGXStyle* standard);

    // ---- Window messages, as the window part hands them on (FALSE: the default handling runs)
    virtual BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeat, UINT flags);
    virtual BOOL OnGridLButtonDown(UINT flags, POINT point);
    virtual BOOL OnGridLButtonUp(UINT flags, POINT point);
    virtual BOOL OnGridLButtonDblClk(UINT flags, POINT point);
    virtual BOOL OnGridMButtonDown(UINT flags, POINT point);
    virtual BOOL OnGridMButtonUp(UINT flags, POINT point);
    virtual BOOL OnGridMButtonDblClk(UINT flags, POINT point);
    virtual BOOL OnGridRButtonDown(UINT flags, POINT point);
    virtual BOOL OnGridRButtonUp(UINT flags, POINT point);
    virtual BOOL OnGridRButtonDblClk(UINT flags, POINT point);
    virtual BOOL OnGridMouseMove(UINT flags, POINT point);
    virtual BOOL OnGridSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual BOOL OnGridSize(UINT type, int cx, int cy);
    // Hiding forgets the last size, so that the next size change repaints everything.
    virtual void OnGridShowWindow(BOOL show, UINT status);
    virtual void OnGridSetFocus(CWnd* oldWnd);
    virtual void OnGridKillFocus(CWnd* newWnd);
    virtual UINT OnGridGetDlgCode(UINT code);
    virtual void OnGridCancelMode();
    virtual BOOL OnGridMouseActivate(CWnd* desktop, UINT hitTest, UINT message, int& result);
    virtual void OnGridSysColorChange();
    virtual void OnGridWinIniChange(LPCTSTR section);
    virtual void OnGridTimer(UINT_PTR timerId);
    virtual BOOL OnGridVScroll(UINT code, UINT position, CWnd* scrollBar);
    virtual BOOL OnGridHScroll(UINT code, UINT position, CWnd* scrollBar);
    // The mouse wheel scrolls the system's lines per notch (Shift: columns); a delta short of a notch is kept
    // for the next turn.
    virtual BOOL OnGridMouseWheel(UINT flags, short delta, POINT point);
    // The horizontal wheel (a tilted wheel, a touchpad's sideways swipe) scrolls columns the same way.
    virtual BOOL OnGridMouseHWheel(UINT flags, short delta, POINT point);
    // Child windows of the current cell get the cell's colours and background brush.
    virtual HBRUSH OnGridCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    // Closes the find dialog opened for this window; FALSE, so the window's own destruction goes on.
    virtual BOOL OnGridDestroy();
    virtual BOOL OnGridCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateGridMessage(MSG* msg);
    // The grid window gained (TRUE) or lost the focus to a window outside it. Losing it stores the edit of
    // the current cell; FALSE when that failed or the grid is busy validating.
    virtual BOOL OnActivateGrid(BOOL activate);
    // Offers a window message to the plug-ins first; TRUE when one took it (the grid skips it).
    virtual BOOL ProcessPluginMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The grid owns the plug-in; it borrows the grid window's handle.
    void AddPlugin(CGXPluginComponent* plugin);
    // The grid takes the filter (null: none) and deletes the one before.
    void SetMessageFilter(CGXAbstractGridMessageFilter* filter) { m_pMessageFilter.reset(filter); }
    CGXAbstractGridMessageFilter* GetMessageFilter() const { return m_pMessageFilter.get(); }
    // Cell tips: the grid owns the handler; it sees the pointer only while cell tips are enabled.
    void SetCellTipHandler(CGXAbstractCellTipHandler* handler);
    CGXAbstractCellTipHandler* GetCellTipHandler() const { return m_pCellTip.get(); }
    void EnableCellTips(BOOL enable);
    BOOL GetCellTipsEnabled() const { return m_bCellTips; }
    // A shown tip would stay over a cell that scrolled away.
    void HideCellTip() {
        if (m_pCellTip) {
            m_pCellTip->Hide(this);
        }
    }
    // The three phases of a click on a cell (phase: 4 down, 8 move, 0x10 up, with 0x40 on the pressed
    // cell or 0x20 just off it).
    virtual BOOL ProcessClick(GridButton button, ROWCOL pressRow, ROWCOL pressCol, ROWCOL row, ROWCOL col,
                              POINT point, UINT flags, WORD phase);
    WORD GetButtonState() const { return m_wButtonState; }
    void SetButtonState(WORD state) { m_wButtonState = state; }
    BOOL m_bNoMouseOver = TRUE;
    virtual BOOL QueryParamFlag();
    // Takes the grid's name from its tab, through the tab window's interface.
    virtual void UpdateTabName(WPARAM index);
    virtual BOOL OnValidateCurrentCellRequest(WPARAM);
    // While locked (a tab window resizing), size changes leave the window alone; unlocking repaints it.
    void LockSizeRedraw(BOOL lock);
    // Kinds 0-3 first, previous, next and last record; 4 the record n.
    virtual void MoveToRecord(int kind, LONG n);

    // ---- Keys
    virtual BOOL OnGridKeyDown(UINT key, UINT repeat, UINT flags);
    virtual BOOL OnGridKeyUp(UINT, UINT, UINT) { return FALSE; }
    virtual BOOL OnGridChar(UINT key, UINT repeat, UINT flags);
    virtual BOOL OnGridCharText(const CString&, UINT, UINT) { return FALSE; }
    virtual BOOL OnGridDeadChar(UINT, UINT, UINT) { return FALSE; }
    virtual BOOL OnGridSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual BOOL OnGridSysKeyUp(UINT, UINT, UINT) { return FALSE; }
    virtual BOOL OnGridSysChar(UINT, UINT, UINT) { return FALSE; }
    virtual BOOL OnGridSysDeadChar(UINT, UINT, UINT) { return FALSE; }
    // Directions: 1 up, 2 left, 3 down, 4 right, 5 page down, 6 page up, 7 first row, 8 last row, 9 first
    // column, 10 last column, 11 first cell, 12 last cell.
    virtual BOOL ProcessMoveKey(int direction, int count);
    virtual BOOL MoveCurrentCell(int direction, int count = 1, BOOL select = TRUE);

private:
    // The steps of MoveCurrentCell over what the move carries (GridCoreKeys.cpp).
    struct MoveWalk;
    void WalkMove(MoveWalk& walk, int direction, int count);
    void RepeatMoveSteps(MoveWalk& walk, int times, BOOL forward, BOOL vertical);
    void RecordMoveStep(const MoveWalk& walk, BOOL vertical, ROWCOL index);
    BOOL StepMoveBack(MoveWalk& walk, BOOL vertical, ROWCOL& r, ROWCOL& c);
    BOOL StepMoveForward(MoveWalk& walk, BOOL vertical, ROWCOL& r, ROWCOL& c);
    void MovePageDown(MoveWalk& walk, const CRect& grid);
    void MovePageUp(MoveWalk& walk, const CRect& grid);
    ROWCOL ShownColFrom(const MoveWalk& walk, ROWCOL from, bool forward);
    BOOL EndMove(const MoveWalk& walk, BOOL select);

public:
    // Searches from the cell itself for one that may become current (directions 1-4).
    virtual BOOL CalcNextCell(int direction, ROWCOL& row, ROWCOL& col);
    virtual void ScrollRequest(int direction, ROWCOL count);
    // The key auto-repeat of held navigation keys; off by default.
    BOOL m_bKeyAutoRepeat = FALSE;
    virtual void ShowScrollBar(int bar, BOOL show);

    // Undo state the command factory keeps with the grid: a block of commands is running (what the grid
    // records goes into the block, cell requests wait for its end), and the Edit menu's texts.
    struct DeferredUndoCell {
        BOOL pending = FALSE;
        BOOL setCurrent = FALSE;
        ROWCOL row = 0;
        ROWCOL col = 0;
    };
    BOOL m_bBlockCmdExecuting = FALSE;
    DeferredUndoCell m_deferredUndoCell;
    CString m_strUndoFormat;
    CString m_strRedoFormat;

    // ---- Mouse, scrolling and keys: options and hooks for derived grids
    // The bar's range in grid units (the bar's own range times the scroll factor); answers the maximum.
    virtual ROWCOL GetScrollRange(int bar, ROWCOL& minPos, ROWCOL& maxPos);
    // With m_bFrameDragDrop a press on the selection frame is offered here first (the cell moved to its
    // covered range's top-left): a grid that drags the selected cells away starts the drag and answers TRUE.
    // FALSE here: the press then acts as on a cell.
    virtual BOOL OnFrameDragDrop(ROWCOL, ROWCOL, UINT, POINT) { return FALSE; }
    BOOL m_bFrameDragDrop = FALSE;
    // A left press that starts a selection or a fill, and a held scroll-bar arrow, start the auto-scroll;
    // installing the auto-scroll plug-in turns it on.
    BOOL m_bAutoScrollOnDrag = FALSE;
    // The grid window takes the mouse capture; answers the window that had it (null for none).
    CWnd* CaptureMouse();

    // Engine state read by derived grids and the window part.
    int m_nHitTolerance = 8;
    BOOL m_bLimitRowHeight = TRUE;
    BOOL m_bLimitColWidth = TRUE;
    BOOL m_bHitSelectionFrame = FALSE;
    UINT m_nForcedCursor = 0;
    ROWCOL m_nSplitterRow = 0;
    ROWCOL m_nSplitterCol = 0;

protected:
    // Records a command made by the undo feature (nothing for null).
    void RecordCommand(CObject* command, int ctCmd);
    void LookupBaseStylesAgain();
    void SendTopRowHint(ROWCOL row, UINT flags, BOOL hint);
    void SendLeftColHint(ROWCOL col, UINT flags, BOOL hint);
    CRect PaintClipRect(CDC* dc);
    void DrawVisibleCells(CDC* dc, const CRect& clip);
    void PaintDirect(CDC* dc);
    void PaintWithMemDC(CDC* dc);
    void FillDrawTable(GridDrawTable& table, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, CDC* dc);
    void PrepareTableCell(GridDrawTable& table, ROWCOL i, ROWCOL j);
    void DrawTable(GridDrawTable& table);
    void DrawTableRowBackground(GridDrawTable& table, ROWCOL i);
    void DrawTableCellContent(GridDrawTable& table, ROWCOL i, ROWCOL j);
    void DrawTableBorders(GridDrawTable& table, ROWCOL index, BOOL column);
    CGXPenValue SidePen(const GridDrawTable& table, ROWCOL i, ROWCOL j, int side, BOOL linesOn, BOOL boundary);
    void FreeGdiCache();
    BOOL PrepareButton(GridButton button, UINT flags, POINT point, int& hit, ROWCOL& row, ROWCOL& col);
    CGXAbstractGridExcelLikeFillImp* FillHandle();
    BOOL ButtonDown(GridButton button, UINT flags, POINT point);
    BOOL ButtonUp(GridButton button, UINT flags, POINT point);
    BOOL HandleMouseMove(UINT flags, POINT point);
    BOOL ButtonDblClk(GridButton button, UINT flags, POINT point);
    void CoveredTopLeft(ROWCOL& row, ROWCOL& col);
    void RestoreFocusAfterRefusal(CGXControl* control, HWND focus);
    BOOL DrawCurrentCellFrameAtOnce(CGXControl* control, ROWCOL row, ROWCOL col, BOOL selected);
    // The current cell's control hears of a scroll before it happens.
    void TellControlOfScroll(BOOL vertical);
    WORD ClickPhase(WORD phase, ROWCOL row, ROWCOL col) const;
    POINT ClampToGrid(POINT point);
    ROWCOL LastUsefulFirst(BOOL vertical, int room, BOOL forBars = FALSE);
    // Whether the current cell's top-left corner stays among the pixels of `area` that a scroll by `shift`
    // (positive: the pixels move down or right) keeps.
    BOOL CurrentCellRidesScroll(BOOL vertical, const CRect& area, int shift);
    std::vector<CRect> MergedBlocksAcrossEdge(BOOL vertical, BOOL back, int shift);
    BOOL OnGridScroll(BOOL vertical, UINT code, UINT position);
    // Scrolls whole notches of `forward` (WHEEL_DELTA a notch, positive down or right) and keeps the rest.
    BOOL WheelScroll(BOOL vertical, int forward, int& rest);
    void OnEscapeKey();
    void OnEditKey();
    BOOL IsCellEnabledForMove(ROWCOL row, ROWCOL col);

    // Converts between pixels and the stored thousandths of a line or character.
    LONG RowPixelsToStored(int pixels) const;
    int RowStoredToPixels(LONG stored) const;
    LONG ColPixelsToStored(int pixels) const;
    int ColStoredToPixels(LONG stored) const;
    // Where the current cell goes when rows or columns before it come or go.
    // `index` is the current row or column.
    void ShiftCurrentCell(ROWCOL& index, ROWCOL from, ROWCOL to, BOOL inserted, ROWCOL count);
    template <class Repaint>
    void RedrawWithScrollbarsLocked(UINT flags, Repaint optimised);

    // The rows' or the columns' direction (GridAxis.h). The steps below are the same for rows and columns
    // and are written once over one: the row and column member functions each call theirs.
    template <bool vertical>
    struct Axis;
    using RowAxis = Axis<true>;
    using ColAxis = Axis<false>;
    template <class A>
    BOOL SetLineCount(ROWCOL count, UINT flags);
    template <class A>
    BOOL StoreLineCount(ROWCOL count);
    template <class A>
    void UpdateChangedLineCount(ROWCOL oldCount, UINT flags, BOOL hint);
    template <class A>
    ROWCOL GetFrozenLines();
    template <class A>
    BOOL StoreFrozenLines(ROWCOL frozen, ROWCOL header);
    template <class A>
    BOOL SetFrozenLines(ROWCOL frozen, ROWCOL header, UINT flags, int ctCmd);
    template <class A>
    void UpdateFrozenLines(ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags, BOOL hint);
    template <class A>
    void SetFirstLine(ROWCOL index, UINT flags, BOOL hint);
    template <class A>
    void SetAdvancedUndoLine(ROWCOL index);
    template <class A>
    BOOL InsertLines(ROWCOL first, ROWCOL count, const int* sizes, const CObArray* cells,
                     const CObArray* lineStyles, ROWCOL crossCount, UINT flags, int ctCmd);
    template <class A>
    BOOL StoreInsertLines(ROWCOL first, ROWCOL count, BOOL force);
    template <class A>
    void UpdateInsertLines(ROWCOL first, ROWCOL count, UINT flags, BOOL hint);
    template <class A>
    BOOL RemoveLines(ROWCOL from, ROWCOL to, UINT flags, int ctCmd);
    template <class A>
    BOOL StoreRemoveLines(ROWCOL from, ROWCOL to, BOOL force);
    template <class A>
    void UpdateRemoveLines(ROWCOL from, ROWCOL to, const int* oldSizes, UINT flags, BOOL hint);
    template <class A>
    int GetLineSize(ROWCOL index);
    template <class A>
    BOOL StoreLineSize(ROWCOL index, int size);
    template <class A>
    BOOL StoreDefaultLineSize(int size);
    template <class A>
    BOOL SetLineSizes(ROWCOL from, ROWCOL to, int size, const int* sizes, UINT flags, int ctCmd);
    template <class A>
    BOOL SetDefaultLineSize(int size, UINT flags, int ctCmd);
    template <class A>
    void UpdateChangedLineSizes(ROWCOL from, ROWCOL to, const int* oldSizes, UINT flags, BOOL hint);
    template <class A>
    void GetLineSizes(ROWCOL from, ROWCOL to, std::vector<int>& sizes);
    template <class A>
    int CalcSumOfLineSizes(ROWCOL from, ROWCOL to, int limit);
    template <class A>
    int CalcSumOfClientLineSizes(ROWCOL from, ROWCOL to, int limit);
    template <class A>
    int CalcClientLineStart(ROWCOL visibleIndex);
    template <class A>
    CRect CalcRectAfterLine(ROWCOL index);
    template <class A>
    ROWCOL CalcClientLineFromPt(POINT point, int* edge);
    template <class A>
    ROWCOL CalcLastLineFromRect(const RECT& rect, BOOL& pastLast);
    template <class A>
    ROWCOL GetLastVisibleLine();
    void RepaintNewStrips(BOOL everything, int cx, int cy);
    BOOL ParentPaintsOverGrid() const;
    // The next size change repaints the whole window.
    void ResetSizeState();

    GridLibraryState* m_pAppState;
    CWnd* m_pGridWnd;
    CDocument* m_pDocument;
    DWORD m_dwReserved;
    BOOL m_bUpdateViews = FALSE;
    int m_nGridId = 0;
    CSplitterWnd* m_pSplitterWnd = nullptr;
    CGXFeatureObject* m_features[kGridFeatureCount] = {};
    std::list<std::unique_ptr<CGXFeatureObject>> m_autoDeleteList;
    std::unique_ptr<CGXAbstractCellTipHandler> m_pCellTip;
    std::unique_ptr<CGXAbstractGridMessageFilter> m_pMessageFilter;
    std::vector<CGXPluginComponent*> m_pluginList;
    BOOL m_bCellTips = FALSE;

    CGXGridParam* m_pParam = nullptr;
    BOOL m_bOwnParam = FALSE;
    BOOL m_bInitDone = FALSE;
    CRuntimeClass* m_pStyleClass = nullptr;
    CRuntimeClass* m_pDataClass;
    const CGXStyle* m_pStandardStyle = nullptr;
    const CGXStyle* m_pColHeaderStyle = nullptr;
    const CGXStyle* m_pRowHeaderStyle = nullptr;

    CGXControl* m_pDefaultControl = nullptr;
    CGXControl* m_pLastControl = nullptr;
    WORD m_nLastControlId = 0;
    std::map<WORD, CGXControl*> m_controlMap;

    ROWCOL m_nTopRow = 1;
    ROWCOL m_nLeftCol = 1;
    ROWCOL m_nPrintTopRow = 1;
    ROWCOL m_nPrintLeftCol = 1;
    ROWCOL m_nLastVisibleRow = kGridNoRowCol;
    ROWCOL m_nLastVisibleCol = kGridNoRowCol;
    int m_nScrollWord = 0;

    ROWCOL m_nCurrentRow = 0;
    ROWCOL m_nCurrentCol = 0;
    BOOL m_bCurrentCellValid = FALSE;
    CGXControl* m_pCurrentCellControl = nullptr;

    std::map<std::pair<ROWCOL, ROWCOL>, CGXStyle*> m_styleCache;
    std::list<CGXStyle*> m_styleFreeList;
    // Styles composed for the current cell. A control may drop the current cell's style while a paint still
    // draws with it, so each stays until the caches are freed; the pointer names the newest.
    std::vector<std::unique_ptr<CGXStyle>> m_currentCellStyles;
    CGXStyle* m_pCurrentCellStyle = nullptr;
    std::unique_ptr<CGXStyle> m_pValueScratch;
    BOOL m_bCacheCurrentCellStyle = TRUE;
    BOOL m_bSuspendCurrentCellStyle = FALSE;
    BOOL m_bLookupValueOnly = FALSE;
    BOOL m_bInSetStyleRange = FALSE;
    BOOL m_bRecalcDrawing = FALSE;
    // Set when the cells move on the screen during a recalculation paint: what scrolled into view must be
    // drawn whole, not only its computed cells.
    BOOL m_bRecalcCellsMoved = FALSE;
    int m_nDrawingDepth = 0;
    int m_nWheelDelta = 0;  // the part of a wheel notch not yet scrolled
    int m_nHWheelDelta = 0; // the same for the horizontal wheel
    GridDrawTable* m_pDrawTable = nullptr;
    BOOL m_bPaintWithMemDC = FALSE;
    std::vector<CRect> m_excludedFromPaint;
    CDC* m_pDirectPaintDC = nullptr; // the screen DC while a paint draws straight onto it
    BOOL m_bScrollbarsChanged = FALSE;
    BOOL m_bDrawCellBackground = FALSE;
    BOOL m_bInvertCurrentCellOnce = FALSE;
    CGXPenValue m_gridLinePen;
    int m_nTrackingLineStyle = PS_DASH;
    std::map<ULONGLONG, std::unique_ptr<CFont>> m_fontCache;
    std::map<ULONGLONG, std::unique_ptr<CBrush>> m_brushCache;
    std::map<ULONGLONG, std::unique_ptr<CPen>> m_penCache;
    std::unique_ptr<CClientDC> m_pClientDC;
    HGDIOBJ m_hOldGridDCFont = nullptr;
    CString m_strWarningText;
    BOOL m_bValidatingCell = FALSE;
    BOOL m_bSizeLocked = FALSE;
    BOOL m_bValidationFailed = FALSE;
    BOOL m_bWarningShown = FALSE;
    BOOL m_bFocusLostWhileStoring = FALSE;
    BOOL m_bGridActive = FALSE;
    BOOL m_bSettingFocus = FALSE;
    WORD m_wButtonState = 0;
    UINT m_nButtonFlags = 0;
    ROWCOL m_nPressRow = 0;
    ROWCOL m_nPressCol = 0;
    ROWCOL m_nLastMoveRow = 0;
    ROWCOL m_nLastMoveCol = 0;
    BOOL m_bMovedOffPressCell = FALSE;
    CWnd* m_pLastFocusWnd = nullptr;
    // The client size less the scroll bars at the last size change (0: unknown), where the window was
    // and whether its frame was maximised: what the next size change keeps.
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    CRect m_rectLastWindow;
    BOOL m_bFrameZoomed = FALSE;
    BOOL m_bPendingLead = FALSE;
    WCHAR m_storedLead = 0;
    BOOL m_bMovingCurrentCell = FALSE;
    ROWCOL m_nLastInitRow = kGridNoRowCol;
    ROWCOL m_nLastInitCol = kGridNoRowCol;

    int m_nZoom = 100;
    // Metrics start at the standard 15/10 so that no size conversion ever divides by zero.
    int m_nLineHeight = 15;
    int m_nCharWidth = 10;
    int m_nPrintLineHeight = 15;
    int m_nPrintCharWidth = 10;
    BOOL m_bPrinting = FALSE;
    CRect m_rectPrint;
    CRect m_rectGrid;
    BOOL m_bRectGridSet = FALSE;
    BOOL m_bLockScrollbars = FALSE;
    int m_nVScrollMode = 0;
    int m_nHScrollMode = 0;
    int m_nVScrollFactor = 2;
    int m_nHScrollFactor = 2;
    BOOL m_bInUpdateScrollbars = FALSE;
    // Set while a size whose paint waits for the parent updates the bars: a scroll back then only
    // invalidates.
    BOOL m_bPaintAfterParent = FALSE;
    ROWCOL m_nLastScrollRowCount = 0;
    ROWCOL m_nLastScrollColCount = 0;
    CGXPluginComponent* m_pAutoScrollPlugin = nullptr;
    std::unique_ptr<CWnd> m_pDragLineWnd;

    // While the current cell moves or the grid scrolls: the row, column, top row and left column whose
    // cached styles stay (all 0 outside; -2 names none).
    ROWCOL m_nMoveKeepRow = 0;
    ROWCOL m_nMoveKeepCol = 0;
    ROWCOL m_nMoveKeepTopRow = 0;
    ROWCOL m_nMoveKeepLeftCol = 0;

    int m_cxFrame = 0;
    int m_cyFrame = 0;
    int m_cxBorder = 0;
    int m_cyBorder = 0;
    HCURSOR m_hArrowCursor = nullptr;
    UINT m_nLastCursorId = 0;
    HCURSOR m_hLastCursor = nullptr;
};

// Hides the selection frame while rows or columns change; it comes back afterwards unless it was locked.
class CGXExcelLikeFrameLock {
public:
    explicit CGXExcelLikeFrameLock(CGXGridCore* grid) : m_grid(grid), m_old(grid->LockExcelLikeFrame(TRUE, TRUE)) {}
    ~CGXExcelLikeFrameLock() { m_grid->LockExcelLikeFrame(m_old, TRUE); }
    CGXExcelLikeFrameLock(const CGXExcelLikeFrameLock&) = delete;
    CGXExcelLikeFrameLock& operator=(const CGXExcelLikeFrameLock&) = delete;

private:
    CGXGridCore* m_grid;
    BOOL m_old;
};
