// The grid test application: one document with an editable grid, shown in two frames: a plain view, and a
// splitter window whose two panes (side by side) are views too. All views share the document's grid
// parameter, so an edit in one shows in the others through the update hints. Rows and columns are moved by
// dragging their selected headers, resized and hidden by dragging their edges, and frozen from the View
// menu. Every view prints its grid (File > Print, or Print Direct on the application's printer without the
// dialog) on its document's own printer settings. It runs as a program of its own (doliva-grid-app) and
// inside the tests; the later grid features and cell controls join it here.
#pragma once

#include "grid/engine/CGXGridWnd.h"
#include "grid/param/CGXGridParam.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CSplitterWnd.h"
#include "platform/framework/CView.h"

#include <memory>

namespace gridapp {

constexpr ROWCOL kRows = 40;
constexpr ROWCOL kCols = 12;
constexpr UINT kGridId = 0x100;
// The View menu's commands: freezing the selected rows or columns, and unfreezing them.
constexpr UINT kCmdFreezeRows = 0x8101;
constexpr UINT kCmdUnfreezeRows = 0x8102;
constexpr UINT kCmdFreezeCols = 0x8103;
constexpr UINT kCmdUnfreezeCols = 0x8104;
// The date and time cells: rows 1 to 4 of columns E (dates, with the calendar) and F (times).
constexpr ROWCOL kDateColumn = 5;
constexpr ROWCOL kTimeColumn = 6;
constexpr ROWCOL kDateTimeRows = 4;
constexpr WORD kDateTimeControl = 52543;
constexpr WORD kTimeControl = 52544;
constexpr WORD kDateTimeFormatAttribute = 51038;
// The resize flag that sizes the cells themselves while an edge is dragged.
constexpr WORD kResizeLive = 0x100;

// Holds the grid parameter that every view shows; fills it once, when the first view's grid is ready.
class GridAppDocument : public CDocument {
    DECLARE_DYNCREATE(GridAppDocument)
public:
    CGXGridParam* Param() { return m_param.get(); }
    // The first grid made ready builds the content (without undo records: the user's history starts
    // empty); the others find it.
    void FillOnce(CGXGridCore& grid);
    // The application keeps no files: there is nothing to offer saving, so closing never asks.
    BOOL SaveModified() override { return TRUE; }

protected:
    // The sheet's cells and look.
    virtual void Fill(CGXGridCore& grid);

private:
    std::unique_ptr<CGXGridParam> m_param = std::make_unique<CGXGridParam>();
    BOOL m_filled = FALSE;
};

// The views' grid: notes the cells whose buttons were clicked (the last one, and how many clicks in all). It
// is a browser grid too, so that the database sheet's cells keep their pictures and get an object cell.
class GridAppGrid : public CGXGridWnd, public CGXBrowserGrid {
public:
    GridAppGrid() : CGXBrowserGrid(this) {}
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
    ROWCOL m_nButtonRow = 0;
    ROWCOL m_nButtonCol = 0;
    int m_nButtonClicks = 0;
};

// A view that shows the document's grid: the grid window fills it and replays the hints it gets.
class GridAppView : public CView {
    DECLARE_DYNCREATE(GridAppView)
public:
    GridAppDocument* GetDocument() const { return static_cast<GridAppDocument*>(m_pDocument); }
    GridAppGrid& Grid() { return m_grid; }

    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hintCode, CObject* hint) override;

    // Printing is the grid's: its pages, its header and footer, on the grid parameter's printer.
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override { m_grid.OnGridBeginPrinting(dc, info); }
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override { m_grid.OnGridPrint(dc, info); }
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override { m_grid.OnGridEndPrinting(dc, info); }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWnd);
    // Edit > Undo and Redo, named by what they would do.
    void OnEditUndo() { m_grid.Undo(); }
    void OnEditRedo() { m_grid.Redo(); }
    void OnUpdateEditUndo(CCmdUI* cmdUI) { m_grid.OnUpdateEditUndo(cmdUI); }
    void OnUpdateEditRedo(CCmdUI* cmdUI) { m_grid.OnUpdateEditRedo(cmdUI); }
    // Edit > Cut, Copy and Paste through the clipboard (text reaches other programs), Find and Replace
    // through the modeless dialogs.
    void OnEditCut() { m_grid.Cut(); }
    void OnEditCopy() { m_grid.Copy(); }
    void OnEditPaste() { m_grid.Paste(); }
    void OnEditFind() { m_grid.ShowFindReplaceDialog(TRUE); }
    void OnEditReplace() { m_grid.ShowFindReplaceDialog(FALSE); }
    void OnUpdateEditCut(CCmdUI* cmdUI);
    void OnUpdateEditCopy(CCmdUI* cmdUI);
    void OnUpdateEditPaste(CCmdUI* cmdUI);
    void OnFreezeRows() { m_grid.FreezeRows(); }
    void OnUnfreezeRows() { m_grid.UnfreezeRows(); }
    void OnFreezeCols() { m_grid.FreezeCols(); }
    void OnUnfreezeCols() { m_grid.UnfreezeCols(); }
    void OnUpdateFreezeRows(CCmdUI* cmdUI) { cmdUI->Enable(m_grid.CanFreezeRows()); }
    void OnUpdateUnfreezeRows(CCmdUI* cmdUI) { cmdUI->Enable(m_grid.CanUnfreezeRows()); }
    void OnUpdateFreezeCols(CCmdUI* cmdUI) { cmdUI->Enable(m_grid.CanFreezeCols()); }
    void OnUpdateUnfreezeCols(CCmdUI* cmdUI) { cmdUI->Enable(m_grid.CanUnfreezeCols()); }
    DECLARE_MESSAGE_MAP()

private:
    GridAppGrid m_grid;
};

// A frame around one view, or (more than one pane) around a splitter window of rows x cols views.
class GridAppFrame : public CFrameWnd {
public:
    GridAppFrame(int rows, int cols) : m_nRows(rows), m_nCols(cols) {}
    BOOL IsSplit() const { return m_nRows * m_nCols > 1; }
    // The views row by row.
    GridAppView* View(int pane = 0);
    CSplitterWnd m_splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* context) override;

private:
    int m_nRows;
    int m_nCols;
};

// The rectangle moved (and cut down where it must be) into the screen's work area, so that a frame opens
// whole on a small screen.
CRect OnTheScreen(const CRect& rect);
// Opens a frame of rows x cols views of the document, with the File, Edit and View menus, shown.
GridAppFrame* OpenGridAppFrame(GridAppDocument* document, int rows, int cols, const CRect& rect, LPCTSTR title);

struct GridApp {
    GridAppDocument* document = nullptr; // deletes itself with its last view
    GridAppFrame* plain = nullptr;
    GridAppFrame* split = nullptr;
    GridAppFrame* controls = nullptr; // the cell controls' sheet, once opened
    GridAppFrame* database = nullptr; // the database cells' sheet, once opened
    GridAppFrame* layout = nullptr;   // the layout sheet, once opened
    GridAppFrame* lists = nullptr;    // the list cells' sheet, once opened
    GridAppFrame* gallery = nullptr;  // the gallery of every cell control, once opened
    // The plain view first, then the split window's left and right panes.
    GridAppView* View(int index);
};

// Starts the grid library with its complete control factory (once per process).
void InitGridApp();
// What the program sets up beside the library and the tests leave out: MessageBeep sounds on the sound
// device (without it the beep of a search that finds nothing, the grid's only word for it, is silent).
void InitGridAppProgram();
// Opens the document in both frames, the plain one at `origin` and the split one to its right; both shown.
GridApp OpenGridApp(CPoint origin = CPoint(20, 20), CSize frameSize = CSize(480, 420));
// Closes the frames (and so the documents).
void CloseGridApp(GridApp& app);
// Destroys every top-level window this thread still has (frames, modeless dialogs), owners last.
void CloseRemainingWindows();

} // namespace gridapp
