/*
 * Makes the frames for a document's views as MDI children, docked panes or floating panes, and
 * converts one form into another while the view lives on. Conversion builds an empty frame of the
 * other form, lets MoveView re-parent the view into it and destroy the old frame, then docks or
 * activates the result. A pane sits in a host bar, and its style bits are set for the chosen side
 * before the main window docks it. The paths that make or place a pane start from GetMDIFrame and
 * do nothing without a docking-aware main window.
 */
#include "toolkit/frames/SECMultiDocTemplate.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CMDIChildWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkResources.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECMDIFrameWnd.h"

IMPLEMENT_DYNAMIC(SECMultiDocTemplate, CMultiDocTemplate)

namespace {

// Bars of documents' frames take ids from here up, clear of the frame's own bars.
constexpr UINT kFirstDocumentBarId = 0xEA00;
// The range includes both ends: 0xEA00 to 0xEFFF gives 1536 ids.
constexpr UINT kLastDocumentBarId = 0xEFFF;
// Cleared from a bar's style before the bits of a new side are set, so that a bar moved from left
// to top does not keep its left alignment as well.
constexpr DWORD kAlignAndBorder = CBRS_ALIGN_ANY | CBRS_BORDER_ANY;

// Takes the lowest id that pSite has no bar for, so ids are used again once their bars are gone.
// Zero means the range is full, and CreateDockableFrameWith then makes no frame.
UINT FreeBarId(CFrameWnd* pSite) {
    for (UINT id = kFirstDocumentBarId; id <= kLastDocumentBarId; ++id) {
        if (!pSite->GetControlBar(id)) {
            return id;
        }
    }
    return 0;
}

// The style of a bar docked on the dock bar nDockBarID: its alignment and the border facing the client.
DWORD DockedStyle(UINT nDockBarID) {
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
    default:
        // Zero also serves as the answer "not a side": DockFrame refuses such an id.
        return 0;
    }
}

// Top and left: a new row at the far end; right and bottom: a new row next to the client.
SECDockPos DefaultDockPos(UINT nDockBarID) {
    if (nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_LEFT) {
        return {1, 0, SECDockPos::fromEndRow | SECDockPos::fromEndCol};
    }
    return {0, 0, SECDockPos::newRow};
}

} // namespace

SECMultiDocTemplate::SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass, CRuntimeClass* pDockableFrameClass,
                                         UINT nIDDockableResource)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_pDockableFrameClass(pDockableFrameClass ? pDockableFrameClass : RUNTIME_CLASS(SECDockableFrame)),
      m_nIDDockableResource(nIDDockableResource ? nIDDockableResource : nIDResource) {}

SECMultiDocTemplate::~SECMultiDocTemplate() {
    if (m_hMenuDockable) {
        ::DestroyMenu(m_hMenuDockable);
    }
}

void SECMultiDocTemplate::LoadTemplate() {
    CMultiDocTemplate::LoadTemplate();
    // A menu of their own, also from the same resource: the MDI client edits the children's menu.
    if (!m_hMenuDockable) {
        m_hMenuDockable =
            AfxGetResourceProvider().LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDDockableResource));
    }
    // Each handle is tested on its own, so a repeated call loads only what is still null and does
    // not leak the menu.
    if (!m_hAccelDockable) {
        m_hAccelDockable = AfxGetResourceProvider().LoadAccelerators(AfxGetResourceHandle(),
                                                                     MAKEINTRESOURCEW(m_nIDDockableResource));
    }
}

SECMDIFrameWnd* SECMultiDocTemplate::GetMDIFrame() {
    return dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
}

BOOL SECMultiDocTemplate::IsDockableForm(CFrameWnd* pFrame) const {
    return dynamic_cast<SECDockableFrame*>(pFrame) != nullptr;
}

CFrameWnd* SECMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // Without a docking-aware main window the docked and floating forms fall back to an MDI child,
    // so a document can still be opened.
    if (m_nNewForm != formMDIChild && GetMDIFrame()) {
        return CreateDockableFrame(pDoc, pOther, m_nNewForm == formFloating);
    }
    return CMultiDocTemplate::CreateNewFrame(pDoc, pOther);
}

// Makes the pane and its bar but does not place them; the caller docks or floats it. ToggleFrame
// and DockFrame pass a null pViewClass because they move an existing view in afterwards.
SECDockableFrame* SECMultiDocTemplate::CreateDockableFrameWith(CDocument* pDoc, CFrameWnd* pOther,
                                                               CRuntimeClass* pViewClass) {
    SECMDIFrameWnd* mdi = GetMDIFrame();
    // A missing main window and a full id range both end as barId 0, so the one test of frame
    // below covers them along with a failed creation.
    const UINT barId = mdi ? FreeBarId(mdi) : 0;
    auto* frame = barId ? AfxCreateObjectOf<SECDockableFrame>(m_pDockableFrameClass) : nullptr;
    if (!frame) {
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = pViewClass;
    context.m_pNewDocTemplate = this;
    // The template's own resource id: it tells the template apart from others by the frame.
    if (!frame->CreateInBar(mdi, m_nIDResource, barId, &context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

SECDockableFrame* SECMultiDocTemplate::CreateDockableFrame(CDocument* pDoc, CFrameWnd* pOther, BOOL bFloating) {
    SECDockableFrame* frame = CreateDockableFrameWith(pDoc, pOther, m_pViewClass);
    if (!frame) {
        return nullptr;
    }
    if (bFloating) {
        FloatNearMainWindow(frame);
    } else {
        DockAtNextPlace(frame);
    }
    return frame;
}

void SECMultiDocTemplate::MoveView(CView* pView, CFrameWnd* pFrom, CFrameWnd* pTo) {
    // The old frame must let go of the view before it is destroyed, or it would still hold it as
    // its active view.
    pFrom->SetActiveView(nullptr, FALSE);
    pView->SetParent(pTo);
    // The framework's layout gives the client area to the child with this id, so it is set before
    // RecalcLayout.
    pView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    pTo->SetActiveView(pView, FALSE);
    pTo->RecalcLayout();
    // The view is no longer the old frame's child: it stays, and with it its document.
    pFrom->DestroyWindow();
    // Counted after the old frame is gone, so that it is not numbered among the document's
    // windows. The title is updated last because it can show that number.
    if (CDocument* doc = pView->GetDocument()) {
        doc->UpdateFrameCounts();
    }
    pTo->OnUpdateFrameTitle(TRUE);
}

void SECMultiDocTemplate::DockAtNextPlace(SECDockableFrame* pFrame) {
    SECMDIFrameWnd* mdi = GetMDIFrame();
    CControlBar* bar = pFrame->GetHostBar();
    if (!mdi || !bar) {
        return;
    }
    UINT id = 0;
    SECDockPos pos;
    float proportion = 1.0f;
    int size = 150;
    mdi->GetNextDockPosition(id, pos, proportion, size);
    // For example, with AFX_IDW_DOCKBAR_LEFT the bar ends up with CBRS_ALIGN_LEFT and
    // CBRS_BORDER_RIGHT, its other style bits unchanged.
    bar->m_dwStyle = (bar->m_dwStyle & ~kAlignAndBorder) | DockedStyle(id);
    mdi->DockControlBarEx(bar, pos, id, proportion, size);
    mdi->RecalcLayout();
}

void SECMultiDocTemplate::FloatNearMainWindow(SECDockableFrame* pFrame) {
    SECMDIFrameWnd* mdi = GetMDIFrame();
    CControlBar* bar = pFrame->GetHostBar();
    if (!mdi || !bar) {
        return;
    }
    CRect main;
    mdi->GetWindowRect(&main);
    // Screen coordinates: a main window whose corner is at (100, 50) puts the pane at (160, 110).
    mdi->FloatControlBarEx(bar, main.left + 60, main.top + 60);
    mdi->RecalcLayout();
}

CFrameWnd* SECMultiDocTemplate::ToggleFrame(CFrameWnd* pFrame) {
    CView* view = pFrame ? pFrame->GetActiveView() : nullptr;
    SECMDIFrameWnd* mdi = GetMDIFrame();
    if (!view || !mdi) {
        return nullptr;
    }
    CDocument* doc = view->GetDocument();
    if (IsDockableForm(pFrame)) {
        // The pane leaves the dock bar first: the child takes its default size in the client as it will be,
        // not in what the docked pane left of it.
        auto* dockable = dynamic_cast<SECDockableFrame*>(pFrame);
        CControlBar* bar = dockable ? dockable->GetHostBar() : nullptr;
        // Remembered so that a failed conversion shows the bar again only if it was visible
        // before.
        const bool barShown = bar && bar->IsVisible();
        if (barShown) {
            mdi->ShowControlBar(bar, FALSE, FALSE);
            mdi->RecalcLayout();
        }
        CFrameWnd* child = CreateFrameOf(m_pFrameClass, doc, pFrame, nullptr);
        if (!child) {
            if (barShown) {
                mdi->ShowControlBar(bar, TRUE, FALSE);
            }
            return nullptr;
        }
        // MoveView destroys pFrame, so it must not be used from here on.
        MoveView(view, pFrame, child);
        mdi->RecalcLayout();
        child->ActivateFrame();
        return child;
    }
    // A frame of neither form is turned away before anything has been created or moved.
    if (!dynamic_cast<CMDIChildWnd*>(pFrame)) {
        return nullptr;
    }
    SECDockableFrame* dockable = CreateDockableFrameWith(doc, pFrame, nullptr);
    if (!dockable) {
        return nullptr;
    }
    MoveView(view, pFrame, dockable);
    DockAtNextPlace(dockable);
    mdi->SetActiveDockableFrame(dockable);
    return dockable;
}

int SECMultiDocTemplate::GetDockSide(CFrameWnd* pFrame) {
    return SECDockSideOf(pFrame);
}

CFrameWnd* SECMultiDocTemplate::DockFrame(CFrameWnd* pFrame, UINT nDockBarID, const SECDockPos* pPos,
                                          const SECDockSize* pSize) {
    SECMDIFrameWnd* mdi = GetMDIFrame();
    // The side and its dock bar are checked before any conversion, so a wrong id leaves an MDI
    // child as it was.
    if (!mdi || !pFrame || !DockedStyle(nDockBarID) || !mdi->GetControlBar(nDockBarID)) {
        return nullptr;
    }
    auto* dockable = dynamic_cast<SECDockableFrame*>(pFrame);
    if (!dockable) {
        CView* view = pFrame->GetActiveView();
        if (!view || !dynamic_cast<CMDIChildWnd*>(pFrame)) {
            return nullptr;
        }
        // From here an MDI child is converted as in ToggleFrame, but docked at the place asked
        // for. A frame that is already a pane skips this and just has its bar docked anew.
        dockable = CreateDockableFrameWith(view->GetDocument(), pFrame, nullptr);
        if (!dockable) {
            return nullptr;
        }
        MoveView(view, pFrame, dockable);
    }
    CControlBar* bar = dockable->GetHostBar();
    if (!bar) {
        return nullptr;
    }
    const SECDockPos pos = pPos ? *pPos : DefaultDockPos(nDockBarID);
    const SECDockSize size = pSize ? *pSize : SECDockSize{};
    bar->m_dwStyle = (bar->m_dwStyle & ~kAlignAndBorder) | DockedStyle(nDockBarID);
    // Only the cx of the size is passed on, for top and bottom as well; cy is not read. Without
    // pSize the values are 1.0 and 150.
    mdi->DockControlBarEx(bar, pos, nDockBarID, size.fProportion, static_cast<int>(size.size.cx));
    mdi->RecalcLayout();
    mdi->SetActiveDockableFrame(dockable);
    return dockable;
}

int SECDockSideOf(CFrameWnd* pFrame) {
    using Side = SECMultiDocTemplate::DockSide;
    auto* dockable = dynamic_cast<SECDockableFrame*>(pFrame);
    CControlBar* bar = dockable ? dockable->GetHostBar() : nullptr;
    if (!bar) {
        return Side::sideNone;
    }
    // Tested before the dock bar's id: a floating bar also lies in a dock bar, that of its
    // floating frame, whose id is none of the four sides and would give sideNone.
    if (bar->IsFloating()) {
        return Side::sideFloating;
    }
    switch (bar->m_pDockBar ? bar->m_pDockBar->GetDlgCtrlID() : 0) {
    case AFX_IDW_DOCKBAR_TOP:
        return Side::sideTop;
    case AFX_IDW_DOCKBAR_LEFT:
        return Side::sideLeft;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Side::sideBottom;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Side::sideRight;
    default:
        return Side::sideNone;
    }
}

BOOL SECHasMultiDocTemplate() {
    CWinApp* app = AfxGetApp();
    // Without an application pos starts null and the answer is FALSE. GetNextDocTemplate advances
    // pos itself, so the loop has no step of its own.
    for (POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr; pos;) {
        if (dynamic_cast<SECMultiDocTemplate*>(app->GetNextDocTemplate(pos))) {
            return TRUE;
        }
    }
    return FALSE;
}
