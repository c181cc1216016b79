/*
 * Window side of the document/view pair: a view attaches itself to its document while its window
 * is created, repaints when updated, and leaves the document when it is deleted along with its
 * window. Painting and printing share one drawing path, OnPrepareDC and then OnDraw, with OnPrint
 * standing between them on paper. Both print commands lead into PrintDocument, which obtains a
 * printer DC through OnPreparePrinting and then runs the page loop. Commands the view does not
 * handle go on to the document.
 */
#include "platform/framework/CView.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/Gdi.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
END_MESSAGE_MAP()

CView::CView() = default;

// The document's list must drop the view here, or it would keep a pointer to freed memory.
CView::~CView() {
    if (m_pDocument) {
        m_pDocument->RemoveView(this);
    }
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // A caller's own window class is kept; the framework's class is registered first because a
    // window cannot be created from an unknown class.
    if (!cs.lpszClass) {
        AfxEndDeferRegisterClass();
        cs.lpszClass = _afxWndFrameOrView;
    }
    // The border is drawn as a sunken client edge inside the space the frame gives the view.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    // Clipping keeps the view from painting over sibling windows that overlap it in the frame.
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) {
        return -1;
    }
    // The creation parameter is cast unchecked, so whoever creates a view must pass either null or
    // a CCreateContext. Without a document in it the view stays unattached and m_pDocument stays
    // null.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc) {
        pContext->m_pCurrentDoc->AddView(this);
    }
    return 0;
}

// The frame must forget this view while it still exists, since PostNcDestroy deletes the object
// once the window is gone.
void CView::OnDestroy() {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() == this) {
        pFrame->SetActiveView(nullptr, FALSE);
    }
    CWnd::OnDestroy();
}

// The window owns its C++ object, so a view with a window must be allocated with new and never
// deleted a second time after DestroyWindow.
void CView::PostNcDestroy() {
    delete this;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A view that set no page count prints its first page only.
    if (pInfo) {
        // With the page count left at 0xFFFF, page 1 sets the flag and page 2 clears it, which
        // ends the loop in PrintDocument. With a count of 3 the flag stays set and the loop's own
        // bound stops after page 3.
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
    }
}

// ---- Printing

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* dialog = pInfo->m_pPD;
    PRINTDLG& pd = dialog->m_pd;
    CWinApp* app = AfxGetApp();
    BOOL ready = FALSE;
    // Direct printing and preview skip the dialog; the defaults may bring only the device blocks,
    // so the DC is made from them when it is still null.
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        ready = app ? app->GetPrinterDeviceDefaults(&pd) : dialog->GetDefaults();
        if (ready && !pd.hDC) {
            dialog->CreatePrinterDC();
        }
    } else {
        pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
        pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
        // The dialog belongs to the frame being printed from, not to the main window: it shows over it.
        CWnd* parent = dialog->m_pParentWnd;
        if (!parent) {
            dialog->m_pParentWnd = this;
        }
        ready = (app ? app->DoPrintDialog(dialog) : dialog->DoModal()) == IDOK;
        // The parent is only lent for the time of the dialog; the caller's value, null included,
        // comes back afterwards.
        dialog->m_pParentWnd = parent;
    }
    if (!app) {
        // Without an application nobody keeps the blocks: the job needs only the DC made from them.
        ::GlobalFree(pd.hDevNames);
        ::GlobalFree(pd.hDevMode);
        pd.hDevNames = pd.hDevMode = nullptr;
    }
    return ready && pd.hDC != nullptr;
}

// OnEndPrinting runs whenever OnBeginPrinting has run, even if the document could not be started,
// so what a view allocates in the one can be released in the other.
BOOL CView::PrintDocument(CPrintInfo& info) {
    if (!OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC) {
        return FALSE;
    }
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    if (title.IsEmpty()) {
        GetWindowText(title);
    }
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title;
    // StartDoc answers a job number above zero on success; started remembers this, because ok
    // changes with each page and only an open document may be ended or aborted.
    BOOL ok = dc.StartDocW(&document) > 0;
    const BOOL started = ok;
    // The last page is read each time: a view may count its pages as it prints them.
    for (info.m_nCurPage = info.GetFromPage(); ok && info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
        // Asked before StartPage, so a view that stops here leaves no blank sheet; ok stays TRUE
        // and the pages already printed are finished by EndDoc.
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) {
            break;
        }
        ok = dc.StartPage() > 0;
        if (!ok) {
            break;
        }
        // Reset for each page, as OnPrint may alter the rectangle, and converted to logical units
        // under the mapping OnPrepareDC has just set.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        OnPrint(&dc, &info);
        ok = dc.EndPage() > 0;
    }
    if (started) {
        if (ok) {
            ok = dc.EndDoc() > 0;
        } else {
            dc.AbortDoc();
        }
    }
    OnEndPrinting(&dc, &info);
    dc.Detach(); // the print dialog deletes it
    return ok;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    PrintDocument(info);
}

void CView::OnFilePrintDirect() {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    PrintDocument(info);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

// The sender is skipped because it is taken to show its own change already. OnInitialUpdate passes
// null, which differs from this, so the first update repaints.
void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
    if (pSender != this) {
        Invalidate(TRUE);
    }
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this) {
        // Focus is taken only if the frame's top window is already active, so making a view
        // current in a background frame does not pull the keyboard away from the user.
        CFrameWnd* pFrame = GetParentFrame();
        // The frame's window that can be active: the first one up that is not a child.
        if (pFrame && ::GetActiveWindow() == pFrame->GetParentOwner()->GetSafeHwnd() &&
            ::GetFocus() != m_hWnd) {
            SetFocus();
        }
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) {
        return result;
    }
    // The clicked view becomes the frame's active one before the mouse message itself arrives, so
    // commands follow the click; a no-activate answer from the base class leaves the active view
    // as it was.
    if (CFrameWnd* pFrame = GetParentFrame()) {
        pFrame->SetActiveView(this);
    }
    return result;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
