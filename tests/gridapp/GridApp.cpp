/*
 * Opens frame windows onto one shared grid document, one with a single view and one with a split
 * view. OpenGridApp prepares the library, creates the document and opens both frames; each frame
 * creates its views, and each view owns a child grid window. A view's initial update connects its
 * grid to the document, and the first grid to get there fills it. Later changes reach the views as
 * hint objects through OnUpdate. CloseGridApp destroys the frames, and CloseRemainingWindows
 * whatever windows the thread still has.
 */
#include "GridApp.h"

#include "grid/runtime/GridFeatureInterfaces.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXControlFactory.h"
#include "grid_features/CGXGridUpdateHintImp.h"
#include "platform/display/MessageBox.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CWinApp.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <vector>

namespace gridapp {

// Gives both classes the run-time information that lets the frames create a view from its class
// alone.
IMPLEMENT_DYNCREATE(GridAppDocument, CDocument)
IMPLEMENT_DYNCREATE(GridAppView, CView)

void GridAppDocument::FillOnce(CGXGridCore& grid) {
    // Each view calls this for the shared document, so only the first may fill it; a second fill
    // would overwrite what has been edited since.
    if (m_filled) {
        return;
    }
    m_filled = TRUE;
    // Undo is off while filling, so the user cannot undo the initial contents step by step.
    m_param->m_bUndoEnabled = FALSE;
    Fill(grid);
    m_param->m_bUndoEnabled = TRUE;
    // Built, not edited: the document starts unmodified.
    SetModifiedFlag(FALSE);
}

void GridAppDocument::Fill(CGXGridCore& grid) {
    m_param->m_strTabName = u"Grid";
    // The grid gets its size first, so that the ranges written below exist.
    grid.SetRowCount(kRows, 0);
    grid.SetColCount(kCols, 0);
    for (ROWCOL row = 1; row <= 8; ++row) {
        for (ROWCOL col = 1; col <= 4; ++col) {
            CString text;
            // Each cell shows its own name: column 1, row 1 gives "A1" and column 4, row 8 gives
            // "D8".
            text.Format(u"%c%u", static_cast<WCHAR>(u'A' + col - 1), row);
            grid.SetValueRange(CGXRange(row, col, row, col), text, kMergeOverride, 0);
        }
    }
    // Column E holds dates, edited through the date-time cell with its drop-down calendar; column F times,
    // through the one without. Both show the user locale's formats.
    grid.SetColWidth(kDateColumn, kTimeColumn, 130, nullptr, 0);
    CGXStyle dates;
    dates.SetControlId(kDateTimeControl);
    grid.SetStyleRange(CGXRange(1, kDateColumn, kDateTimeRows, kDateColumn), &dates, kMergeOverride, 0,
                       nullptr, 0);
    CGXStyle times;
    times.SetControlId(kTimeControl).SetUserAttribute(kDateTimeFormatAttribute, u"0");
    grid.SetStyleRange(CGXRange(1, kTimeColumn, kDateTimeRows, kTimeColumn), &times, kMergeOverride, 0,
                       nullptr, 0);
    // Both lists are read by row - 1, so kDateTimeRows must not exceed their four entries.
    const char16_t* const dateValues[] = {u"3/14/2024", u"12/31/1999", u"2/29/2016", u"7/4/2001"};
    const char16_t* const timeValues[] = {u"1:05:09 PM", u"8:30:00 AM", u"11:59:59 PM", u"12:00:00 AM"};
    for (ROWCOL row = 1; row <= kDateTimeRows; ++row) {
        grid.SetValueRange(CGXRange(row, kDateColumn, row, kDateColumn), dateValues[row - 1], kMergeOverride, 0);
        grid.SetValueRange(CGXRange(row, kTimeColumn, row, kTimeColumn), timeValues[row - 1], kMergeOverride, 0);
    }
    // The spreadsheet look: the current cell is selected, the selection framed, and its handle repeats
    // the selected cells' values when dragged.
    m_param->m_bSelectCurrentCell = TRUE;
    m_param->m_bExcelLikeFrame = TRUE;
    // A row or column dragged by its header's edge takes its new size in the whole grid while it is dragged.
    m_param->m_wRowResizeFlags |= kResizeLive;
    m_param->m_wColResizeFlags |= kResizeLive;
    m_param->m_wExcelLikeFillFlags = 1;
}

// Remembers the last button clicked and counts the clicks, so a second click on the same button
// still shows.
void GridAppGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
    m_nButtonRow = row;
    m_nButtonCol = col;
    ++m_nButtonClicks;
}

BEGIN_MESSAGE_MAP(GridAppView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(kCmdFreezeRows, OnFreezeRows)
ON_COMMAND(kCmdUnfreezeRows, OnUnfreezeRows)
ON_COMMAND(kCmdFreezeCols, OnFreezeCols)
ON_COMMAND(kCmdUnfreezeCols, OnUnfreezeCols)
ON_UPDATE_COMMAND_UI(kCmdFreezeRows, OnUpdateFreezeRows)
ON_UPDATE_COMMAND_UI(kCmdUnfreezeRows, OnUpdateUnfreezeRows)
ON_UPDATE_COMMAND_UI(kCmdFreezeCols, OnUpdateFreezeCols)
ON_UPDATE_COMMAND_UI(kCmdUnfreezeCols, OnUpdateUnfreezeCols)
END_MESSAGE_MAP()

void GridAppView::OnUpdateEditCut(CCmdUI* cmdUI) {
    // Each view asks its own grid, so in a split window the command follows the active pane's
    // state.
    cmdUI->Enable(m_grid.CanCut());
}

void GridAppView::OnUpdateEditCopy(CCmdUI* cmdUI) {
    cmdUI->Enable(m_grid.CanCopy());
}

void GridAppView::OnUpdateEditPaste(CCmdUI* cmdUI) {
    cmdUI->Enable(m_grid.CanPaste());
}

// A result of -1 makes the creation of the view fail, so there is no view without a grid. The grid
// starts with an empty rectangle and gets its size from OnSize.
int GridAppView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) {
        return -1;
    }
    if (!m_grid.Create(u"CGXGridWnd", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                       CRect(0, 0, 0, 0), this, kGridId)) {
        return -1;
    }
    return 0;
}

// The order matters: the grid takes the document's parameters, gets its update hints, is
// initialised and connected, and only then may it fill the document. IsInitDone keeps a repeated
// initial update from doing this twice. In the split window the second view finds the document
// filled and just shows it.
void GridAppView::OnInitialUpdate() {
    GridAppDocument* document = GetDocument();
    if (document && !m_grid.IsInitDone()) {
        m_grid.SetParam(document->Param(), FALSE);
        InstallUpdateHint(&m_grid);
        m_grid.InitializeFromStyle();
        m_grid.ConnectToDocument(document);
        document->FillOnce(m_grid);
    }
    // The base class calls OnUpdate without a hint, so it comes last, when the grid can be
    // painted.
    CView::OnInitialUpdate();
}

// A hint describes one change, which the grid applies by itself. Without one it is unknown what
// changed, so the whole grid is repainted.
void GridAppView::OnUpdate(CView* sender, LPARAM hintCode, CObject* hint) {
    if (hint) {
        m_grid.ProcessUpdateHint(hint);
        return;
    }
    CView::OnUpdate(sender, hintCode, hint);
    m_grid.Invalidate(FALSE);
}

// Uses the print device stored with the grid's parameters when the library has device support
// installed; otherwise the framework's own preparation runs.
BOOL GridAppView::OnPreparePrinting(CPrintInfo* info) {
    CGXAbstractPrintDeviceImp* devices = GridLibraryState::Instance().printDeviceImp;
    CGXGridParam* param = m_grid.GetParam();
    if (devices && param) {
        return devices->DoPreparePrinting(this, param->GetPrintDevice(), info);
    }
    return DoPreparePrinting(info);
}

void GridAppView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    // The print information is null when drawing on the screen, and the grid's page setup is for
    // printing only.
    if (info) {
        m_grid.OnGridPrepareDC(dc, info);
    }
}

void GridAppView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    // A size can arrive while there is no grid window, so the handle is checked first.
    if (m_grid.GetSafeHwnd()) {
        m_grid.MoveWindow(0, 0, cx, cy, TRUE);
    }
}

// The view takes no keys itself and passes the focus on to its grid.
void GridAppView::OnSetFocus(CWnd*) {
    if (m_grid.GetSafeHwnd()) {
        m_grid.SetFocus();
    }
}

// An unsplit frame leaves it to the framework to create the view from the context. A split one
// creates a view in each pane, and one failure makes the creation of the frame fail.
BOOL GridAppFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* context) {
    if (!IsSplit()) {
        return CFrameWnd::OnCreateClient(lpcs, context);
    }
    if (!m_splitter.CreateStatic(this, m_nRows, m_nCols)) {
        return FALSE;
    }
    // Divides the frame's size evenly in whole pixels: 900 wide with two columns gives panes of
    // 450.
    const CSize pane(lpcs->cx / m_nCols, lpcs->cy / m_nRows);
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            if (!m_splitter.CreateView(row, col, RUNTIME_CLASS(GridAppView), pane, context)) {
                return FALSE;
            }
        }
    }
    return TRUE;
}

// Panes are numbered along the rows: with two columns, pane 3 is row 1, column 1. The result is
// null if the window found is not a grid view.
GridAppView* GridAppFrame::View(int pane) {
    CWnd* wnd = IsSplit() ? m_splitter.GetPane(pane / m_nCols, pane % m_nCols)
                          : GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    return dynamic_cast<GridAppView*>(wnd);
}

// Index 0 is the single view; 1 and 2 are panes 0 and 1 of the split frame. A frame that was not
// opened gives null.
GridAppView* GridApp::View(int index) {
    if (index == 0) {
        return plain ? plain->View() : nullptr;
    }
    return split ? split->View(index - 1) : nullptr;
}

void InitGridApp() {
    // An existing factory means the library is already set up, and that setup is kept.
    if (!GridLibraryState::Instance().factory) {
        InitGridLibraryDefault();
    }
}

// Sends message beeps to the sound module. InitGridApp does not do this, so callers that only open
// the windows keep their own beep handler.
void InitGridAppProgram() {
    DisplaySetMessageBeepHandler(SoundMessageBeep);
}

// Shrinks the rectangle to the work area if needed, then moves it inside. With a work area 1024
// wide from 0, a frame 400 wide at x = 900 would end at 1300 and is moved left by 276 to 624.
// Without a usable work area it comes back unchanged.
CRect OnTheScreen(const CRect& rect) {
    RECT work{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left || work.bottom <= work.top) {
        return rect;
    }
    CRect placed(rect.TopLeft(), CSize(std::min<LONG>(rect.Width(), work.right - work.left),
                                       std::min<LONG>(rect.Height(), work.bottom - work.top)));
    placed.OffsetRect(std::min<LONG>(0, work.right - placed.right), std::min<LONG>(0, work.bottom - placed.bottom));
    // The first move goes only left and up, this one only right and down. As the size already
    // fits, it cannot push the frame over the far edges again.
    placed.OffsetRect(std::max<LONG>(0, work.left - placed.left), std::max<LONG>(0, work.top - placed.top));
    return placed;
}

GridAppFrame* OpenGridAppFrame(GridAppDocument* document, int rows, int cols, const CRect& rect, LPCTSTR title) {
    auto* frame = new GridAppFrame(rows, cols);
    // The context carries the view class and the document to the views created while Create runs.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(GridAppView);
    context.m_pCurrentDoc = document;
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, rect, nullptr, nullptr, 0, &context)) {
        return nullptr; // the frame deleted itself
    }
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, ID_FILE_PRINT, u"&Print...\tCtrl+P");
    file.AppendMenu(MF_STRING, ID_FILE_PRINT_DIRECT, u"Print &Direct");
    file.AppendMenu(MF_SEPARATOR, 0, nullptr);
    file.AppendMenu(MF_STRING, ID_APP_EXIT, u"E&xit");
    CMenu edit;
    edit.CreatePopupMenu();
    edit.AppendMenu(MF_STRING, ID_EDIT_UNDO, u"&Undo %1\tCtrl+Z");
    edit.AppendMenu(MF_STRING, ID_EDIT_REDO, u"&Redo %1\tCtrl+R");
    edit.AppendMenu(MF_SEPARATOR, 0, nullptr);
    edit.AppendMenu(MF_STRING, ID_EDIT_CUT, u"Cu&t\tCtrl+X");
    edit.AppendMenu(MF_STRING, ID_EDIT_COPY, u"&Copy\tCtrl+C");
    edit.AppendMenu(MF_STRING, ID_EDIT_PASTE, u"&Paste\tCtrl+V");
    edit.AppendMenu(MF_SEPARATOR, 0, nullptr);
    edit.AppendMenu(MF_STRING, ID_EDIT_FIND, u"&Find...");
    edit.AppendMenu(MF_STRING, ID_EDIT_REPLACE, u"R&eplace...");
    CMenu view;
    view.CreatePopupMenu();
    view.AppendMenu(MF_STRING, kCmdFreezeRows, u"Freeze &Rows");
    view.AppendMenu(MF_STRING, kCmdUnfreezeRows, u"&Unfreeze Rows");
    view.AppendMenu(MF_STRING, kCmdFreezeCols, u"Freeze &Columns");
    view.AppendMenu(MF_STRING, kCmdUnfreezeCols, u"U&nfreeze Columns");
    CMenu bar;
    bar.CreateMenu();
    // The bar owns its popups from here on. They are detached because the CMenu objects would
    // otherwise destroy them when this function ends.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), u"&File");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), u"&Edit");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), u"&View");
    frame->SetMenu(&bar); // the window destroys it
    bar.Detach();
    // Runs the views' initial updates, so the grids are connected and filled before the frame is
    // shown.
    frame->InitialUpdateFrame(document, TRUE);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

// Both frames get the same document, so an edit in one shows in the other. The split frame stands
// 10 pixels to the right of the first and is half as wide again: 900 for a width of 600. A frame
// that could not be created is left null.
GridApp OpenGridApp(CPoint origin, CSize frameSize) {
    InitGridApp();
    GridApp app;
    app.document = new GridAppDocument;
    app.document->SetTitle(u"Grid");
    const CRect plain(origin, frameSize);
    app.plain = OpenGridAppFrame(app.document, 1, 1, plain, u"Grid - one view");
    CRect split(CPoint(plain.right + 10, plain.top), CSize(frameSize.cx * 3 / 2, frameSize.cy));
    app.split = OpenGridAppFrame(app.document, 1, 2, split, u"Grid - split view");
    return app;
}

void CloseRemainingWindows() {
    // The handles are collected first and destroyed afterwards, so the enumeration does not run
    // over windows that are disappearing.
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    // Owned windows first: destroying an owner takes its owned windows along, whose handles would then be gone.
    std::stable_partition(windows.begin(), windows.end(), [](HWND hwnd) { return ::GetWindow(hwnd, GW_OWNER) != nullptr; });
    for (HWND hwnd : windows) {
        // Destroying one window can take others in the list along, so each handle is checked
        // again.
        if (::IsWindow(hwnd)) {
            ::DestroyWindow(hwnd);
        }
    }
}

// Frames that were not opened are null and skipped.
void CloseGridApp(GridApp& app) {
    for (GridAppFrame* frame : {app.gallery, app.lists, app.layout, app.database, app.controls, app.split, app.plain}) {
        if (frame && frame->GetSafeHwnd()) {
            frame->DestroyWindow();
        }
    }
    // Clears every pointer, the document's included, so that none is used after its window is
    // gone.
    app = GridApp{};
}

} // namespace gridapp
