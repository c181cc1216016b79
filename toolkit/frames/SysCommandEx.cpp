#include "toolkit/frames/SysCommandEx.h"

#include "toolkit/base/ToolkitResourceIds.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMDIChildWnd.h"
#include "platform/framework/CMDIFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/frames/SECDockableFrame.h"

#include <memory>

namespace nsSysCommandEx {

IMPLEMENT_DYNCREATE(ScxMsgFilter, SECMsgFilter)
IMPLEMENT_DYNCREATE(ScxCaptionNCRDBLClkFilter, SECMsgFilter)
IMPLEMENT_DYNCREATE(ScxContextMenuFilter, SECMsgFilter)

namespace {

constexpr UINT SCX_RESULT_DONE = 15;

CString Text(UINT nID) {
    CString text;
    text.LoadString(nID);
    return text;
}

// The mode's number is also the item's command id, so what TrackPopupMenu returns can be used as a
// target mode directly.
void Append(HMENU hMenu, UINT nStringID, int nMode, int nCheckedMode) {
    ::AppendMenuW(hMenu, MF_STRING | (nMode == nCheckedMode ? MF_CHECKED : 0), static_cast<UINT_PTR>(nMode),
                  Text(nStringID));
}

// Every item of the menu and of its submenus.
void GrayAll(HMENU hMenu) {
    // The count is -1 for an invalid menu, and the loop then does nothing.
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            GrayAll(hSub);
        }
        ::EnableMenuItem(hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    }
}

CMDIChildWnd* AsMDIChild(CWnd* pWnd) {
    return dynamic_cast<CMDIChildWnd*>(pWnd);
}

// The window the record names, while it still is one.
CFrameWnd* LiveFrame(HWND hWnd) {
    // Takes a handle because a frame pointer may dangle after a switch. The permanent map gives
    // null for a window without a lasting object instead of making a temporary one.
    return ::IsWindow(hWnd) ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)) : nullptr;
}

// Keeps the main window from repainting while a frame changes form.
class MainWindowUpdateLock {
public:
    explicit MainWindowUpdateLock(bool bLock) {
        CWnd* main = AfxGetMainWnd();
        if (bLock && main && main->m_hWnd) {
            // Windows allows one locked window at a time, so the call can fail. Only a lock that
            // took is released, which keeps the nested lock of a recursive ToMDIChild from ending
            // the outer one early.
            m_bLocked = ::LockWindowUpdate(main->m_hWnd);
        }
    }
    ~MainWindowUpdateLock() {
        if (m_bLocked) {
            ::LockWindowUpdate(nullptr);
        }
    }
    // A copy would unlock the window a second time, possibly while the original still needs it.
    MainWindowUpdateLock(const MainWindowUpdateLock&) = delete;
    MainWindowUpdateLock& operator=(const MainWindowUpdateLock&) = delete;

private:
    BOOL m_bLocked = FALSE;
};

UINT DockBarForSide(int nMode) {
    switch (nMode) {
    case ModeDockedLeft:
        return AFX_IDW_DOCKBAR_LEFT;
    case ModeDockedTop:
        return AFX_IDW_DOCKBAR_TOP;
    case ModeDockedRight:
        return AFX_IDW_DOCKBAR_RIGHT;
    case ModeDockedBottom:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return 0;
    }
}

} // namespace

UINT GetMessageId() {
    // Registering the same string gives the same number throughout a Windows session, but the
    // number is known only at run time, so it is compared with if and not used as a case label.
    static const UINT message = ::RegisterWindowMessageW(u"Toolkit::WM_SYSCOMMANDEX");
    return message;
}

// Relies on the order of the Mode values: 3 (maximised) gives 1, 7 (docked at the top) gives 5, 10
// stays 10, and anything outside 1 to 10 gives 0.
int MainMode(int nMode) {
    if (nMode >= ModeMDIChild && nMode <= ModeMDIRestored) {
        return ModeMDIChild;
    }
    if (nMode >= ModeDocked && nMode <= ModeDockedBottom) {
        return ModeDocked;
    }
    return nMode == ModeFloating ? ModeFloating : ModeNone;
}

// ---- Carrying out the commands

BOOL ScxMsgFilter::RunsOnCopy(UINT nCommand) const {
    // The copy answers FALSE here, which ends the recursion in ProcessMessage after one level.
    // Fetching the menu switches nothing and runs on the original.
    return !m_bIsCopy && (nCommand == SCX_APPLYMODE || nCommand == SCX_SHOWMODEMENU);
}

UINT ScxMsgFilter::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != GetMessageId() || !lParam) {
        return ProcessChildren(message, wParam, lParam, pResult);
    }
    // The low four bits are dropped, so 0xC012 is still read as 0xC010.
    const UINT nCommand = static_cast<UINT>(wParam & 0xFFF0);
    // Clone has to be overridden in a derived filter, or its commands would run on a plain
    // ScxMsgFilter without its overrides.
    if (RunsOnCopy(nCommand)) {
        // The switch may destroy the frame that owns this tree.
        std::unique_ptr<ScxMsgFilter> copy(static_cast<ScxMsgFilter*>(Clone()));
        copy->m_bIsCopy = TRUE;
        UINT result = copy->ProcessMessage(message, wParam, lParam, pResult);
        // This object may be gone by now, so only locals are read. The stop bit keeps the message
        // from going further through the tree; 0 stays 0, so an unhandled command still can.
        return result ? (result | SEC_FILTER_STOP) : 0;
    }
    // The record belongs to the sender, which waits in SendMessage, so it outlives this call and
    // can carry results such as hMenu back.
    Record& record = *reinterpret_cast<Record*>(lParam);
    CWnd* pWnd = CWnd::FromHandlePermanent(record.hWnd);
    if (!pWnd) {
        return 0;
    }
    // The window to repaint is settled before the command runs, because pWnd may not survive it.
    HWND hRepaint = nullptr;
    if (record.dwFlags & 1) {
        // A maximised child's caption is drawn in its MDI frame's.
        CMDIChildWnd* child = AsMDIChild(pWnd);
        CFrameWnd* mdi = child && child->IsZoomed() ? child->GetMDIFrame() : nullptr;
        hRepaint = mdi ? mdi->m_hWnd : record.hWnd;
    }
    UINT result = 0;
    switch (nCommand) {
    case SCX_APPLYMODE:
        result = OnApplyMode(record, pResult);
        break;
    case SCX_GETMODEMENU:
        result = OnGetModeMenu(record, pResult);
        break;
    case SCX_SHOWMODEMENU:
        result = OnShowModeMenu(record, pResult);
        break;
    default:
        return 0;
    }
    // For WM_NCPAINT a wParam of 1 means the whole non-client area.
    if (hRepaint && ::IsWindow(hRepaint)) {
        ::SendMessageW(hRepaint, WM_NCPAINT, 1, 0);
    }
    return result;
}

int ScxMsgFilter::CurrentMode(CWnd* pFrame) const {
    if (AsMDIChild(pFrame)) {
        if (pFrame->IsZoomed()) {
            return ModeMDIMaximized;
        }
        return pFrame->IsIconic() ? ModeMDIMinimized : ModeMDIRestored;
    }
    // By the side, in the order the sides are numbered: top, left, bottom, right, floating.
    static constexpr int kModeOfSide[] = {ModeDockedTop, ModeDockedLeft, ModeDockedBottom, ModeDockedRight,
                                          ModeFloating};
    // The table is needed because Mode numbers the sides in another order: side 2 is the bottom,
    // which is mode 9. A side outside 0 to 4 gives ModeNone.
    const int side = SECDockSideOf(dynamic_cast<CFrameWnd*>(pFrame));
    return side >= 0 && side < 5 ? kModeOfSide[side] : ModeNone;
}

int ScxMsgFilter::DefaultTargetMode(CWnd*, int nCurrent, const Record&) const {
    // Docked, floating and unknown frames all go to MDI child, so applying the default twice takes
    // a document window to docked and back.
    return MainMode(nCurrent) == ModeMDIChild ? ModeDocked : ModeMDIChild;
}

SECMultiDocTemplate* ScxMsgFilter::FindMultiDocTemplate(const Record& record, CRuntimeClass* pClass) const {
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(record.hWnd));
    CView* view = frame ? frame->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : nullptr;
    CWinApp* app = AfxGetApp();
    if (!doc || !app) {
        return nullptr;
    }
    // GetNextDocTemplate and GetNextDoc advance the position they are given, which is why the
    // loops have no step of their own.
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = app->GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
            if (pTemplate->GetNextDoc(docPos) == doc) {
                // The search ends at the template that holds the document, even when its class
                // does not match. The static_cast requires pClass to be SECMultiDocTemplate or a
                // class derived from it.
                return pClass && pTemplate->IsKindOf(pClass) ? static_cast<SECMultiDocTemplate*>(pTemplate)
                                                             : nullptr;
            }
        }
    }
    return nullptr;
}

UINT ScxMsgFilter::OnApplyMode(Record& record, LRESULT* pResult) {
    if (pResult) {
        *pResult = FALSE;
    }
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(record.hWnd));
    SECMultiDocTemplate* pTemplate = FindMultiDocTemplate(record, RUNTIME_CLASS(SECMultiDocTemplate));
    if (!frame || !pTemplate) {
        // 0 reports the command as not handled, with FALSE already stored in the result.
        return 0;
    }
    const int current = CurrentMode(frame);
    const int target =
        record.nTargetMode == -1 ? DefaultTargetMode(frame, current, record) : record.nTargetMode;
    CFrameWnd* result = nullptr;
    switch (MainMode(target)) {
    case ModeMDIChild:
        result = ToMDIChild(frame, current, target, pTemplate, record);
        break;
    case ModeDocked:
        result = ToDocked(frame, current, target, pTemplate, record);
        break;
    case ModeFloating:
        result = ToFloating(frame, current, target, pTemplate, record);
        break;
    default:
        break;
    }
    if (pResult) {
        *pResult = result != nullptr;
    }
    // The command counts as dealt with even when the switch was abandoned; only the value in
    // pResult tells the two apart.
    return SCX_RESULT_DONE;
}

CFrameWnd* ScxMsgFilter::TemplateToggle(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate, const Record&) {
    return pTemplate ? pTemplate->ToggleFrame(pFrame) : nullptr;
}

CFrameWnd* ScxMsgFilter::TemplateDock(CFrameWnd* pFrame, UINT nDockBarID, const SECDockPos* pPos,
                                      const SECDockSize* pSize, SECMultiDocTemplate* pTemplate) {
    return pTemplate ? pTemplate->DockFrame(pFrame, nDockBarID, pPos, pSize) : nullptr;
}

// Floats or docks the bar that hosts the frame. A frame that is not dockable, or whose bar has no
// docking context, gives null and nothing changes.
CFrameWnd* ScxMsgFilter::ToggleBarDocking(CFrameWnd* pFrame, SECMultiDocTemplate*, const Record& record) {
    auto* dockable = dynamic_cast<SECDockableFrame*>(pFrame);
    CControlBar* bar = dockable ? dockable->GetHostBar() : nullptr;
    CDockContext* context = bar ? bar->m_pDockContext : nullptr;
    if (!context) {
        return nullptr;
    }
    // The record's place and size stand in for the bar's own for this toggle only.
    const CPoint savedPoint = context->m_ptMRUFloatPos;
    auto* sec = dynamic_cast<SECControlBar*>(bar);
    const CSize savedSize = sec ? sec->m_szFloat : CSize();
    // ToggleDocking floats the bar at its last floating position and size, so the record's values
    // are put there first. Flags of 1 replace the position only, 2 the size only, 3 both.
    if (record.dwFlags & 1) {
        context->m_ptMRUFloatPos = CPoint(record.x, record.y);
    }
    if (sec && (record.dwFlags & 2)) {
        sec->m_szFloat = CSize(record.cx, record.cy);
    }
    // Both handles are read before the toggle, after which neither object may be there to ask.
    const HWND hFrame = pFrame->m_hWnd;
    const HWND hBar = bar->m_hWnd;
    context->ToggleDocking();
    // The context and the size belong to the bar, so they are put back only while its window
    // exists. Without this, a one-time place would become the bar's remembered one.
    if (::IsWindow(hBar)) {
        if (record.dwFlags & 1) {
            context->m_ptMRUFloatPos = savedPoint;
        }
        if (sec && (record.dwFlags & 2)) {
            sec->m_szFloat = savedSize;
        }
    }
    return LiveFrame(hFrame);
}

CFrameWnd* ScxMsgFilter::ToMDIChild(CFrameWnd* pFrame, int nCurrent, int nTarget, SECMultiDocTemplate* pTemplate,
                                    const Record& record) {
    CView* view = pFrame ? pFrame->GetActiveView() : nullptr;
    if (!view) {
        return nullptr;
    }
    // A window that is already an MDI child keeps its form, so there is nothing to hide from the
    // screen.
    MainWindowUpdateLock lock(MainMode(nCurrent) != ModeMDIChild);
    // A target with a show state takes two steps. Docked to maximised (3) first calls this method
    // with ModeNone, which toggles the frame into an MDI child, and then maximises that child.
    if (nTarget >= ModeMDIMinimized && nTarget <= ModeMDIRestored) {
        CMDIChildWnd* child = AsMDIChild(ToMDIChild(pFrame, nCurrent, ModeNone, pTemplate, record));
        if (!child) {
            return nullptr;
        }
        if (CurrentMode(child) != nTarget) {
            if (nTarget == ModeMDIMaximized) {
                child->MDIMaximize();
            } else if (nTarget == ModeMDIRestored) {
                child->MDIRestore();
            } else {
                child->ShowWindow(SW_SHOWMINIMIZED);
            }
        }
        // Each missing bit suppresses its half of the call: flags of 1 move the child and ignore
        // cx and cy. A maximised child is skipped, as its client area decides its place.
        if (nTarget != ModeMDIMaximized && (record.dwFlags & 3)) {
            UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
            flags |= (record.dwFlags & 1) ? 0 : SWP_NOMOVE;
            flags |= (record.dwFlags & 2) ? 0 : SWP_NOSIZE;
            child->SetWindowPos(nullptr, record.x, record.y, record.cx, record.cy, flags);
        }
        if (nTarget == ModeMDIMaximized) {
            // The client lays the maximised child out again at its full size.
            if (CMDIFrameWnd* mdi = child->GetMDIFrame(); mdi && mdi->m_hWndMDIClient) {
                // Both size messages are posted, so they wait in the queue until messages are next
                // fetched: first 0 by 0, then the real size, with the width in the low word and
                // the height in the high word.
                CRect client;
                ::GetClientRect(mdi->m_hWndMDIClient, &client);
                ::PostMessageW(mdi->m_hWndMDIClient, WM_SIZE, SIZE_RESTORED, 0);
                ::PostMessageW(mdi->m_hWndMDIClient, WM_SIZE, SIZE_RESTORED,
                               MAKELPARAM(client.Width(), client.Height()));
            }
        }
        // pFrame may have been replaced by the toggle, so the view is asked for the frame it is in
        // now.
        return view->GetParentFrame();
    }
    if (AsMDIChild(pFrame)) {
        return pFrame;
    }
    return AsMDIChild(TemplateToggle(pFrame, pTemplate, record));
}

CFrameWnd* ScxMsgFilter::ToDocked(CFrameWnd* pFrame, int nCurrent, int nTarget, SECMultiDocTemplate* pTemplate,
                                  const Record& record) {
    if (!pFrame || !pFrame->GetActiveView()) {
        return nullptr;
    }
    // Without a side, the way back to docked depends on the present form: the template converts an
    // MDI child, the docking context docks a floating bar, and a docked frame stays as it is.
    if (nTarget == ModeNone || nTarget == ModeDocked) {
        if (AsMDIChild(pFrame)) {
            return TemplateToggle(pFrame, pTemplate, record);
        }
        if (nCurrent == ModeFloating) {
            return ToggleBarDocking(pFrame, pTemplate, record);
        }
        return MainMode(nCurrent) == ModeDocked ? pFrame : nullptr;
    }
    const UINT nDockBarID = DockBarForSide(nTarget);
    if (!nDockBarID) {
        return nullptr;
    }
    // A named side goes to the template from any form, so a frame docked on the left moves to the
    // top by the same call.
    return TemplateDock(pFrame, nDockBarID, record.pRowColumn, record.pProportionSize, pTemplate);
}

CFrameWnd* ScxMsgFilter::ToFloating(CFrameWnd* pFrame, int nCurrent, int nTarget, SECMultiDocTemplate* pTemplate,
                                    const Record& record) {
    if ((nTarget != ModeNone && nTarget != ModeFloating) || !pFrame || !pFrame->GetActiveView()) {
        return nullptr;
    }
    if (CMDIChildWnd* child = AsMDIChild(pFrame)) {
        // An iconic child would otherwise hand the small rectangle of its icon to the floating
        // window.
        if (child->IsIconic()) {
            child->MDIRestore();
        }
        // The floating window comes up where the child was, unless the record says otherwise.
        CRect rect;
        child->GetWindowRect(&rect);
        CFrameWnd* docked = ToDocked(child, nCurrent, ModeNone, pTemplate, record);
        if (!docked) {
            return nullptr;
        }
        // The caller's record is const, so the gaps are filled in a copy. A record with flags of 1
        // at (50, 60) and a child of 400 x 300 float at (50, 60) in 400 x 300.
        Record place = record;
        if (!(place.dwFlags & 1)) {
            place.x = rect.left;
            place.y = rect.top;
        }
        if (!(place.dwFlags & 2)) {
            place.cx = rect.Width();
            place.cy = rect.Height();
        }
        // Both bits are set because x, y, cx and cy now all hold usable values, and
        // ToggleBarDocking ignores those without their bit.
        place.dwFlags |= 3;
        return ToggleBarDocking(docked, pTemplate, place);
    }
    if (MainMode(nCurrent) == ModeDocked) {
        return ToggleBarDocking(pFrame, pTemplate, record);
    }
    if (nCurrent != ModeFloating) {
        return nullptr;
    }
    // An already floating frame is only moved or sized, and that is done to the frame window
    // around it, not to pFrame.
    CFrameWnd* floating = pFrame->GetParentFrame();
    if (floating && (record.dwFlags & 3)) {
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        flags |= (record.dwFlags & 1) ? 0 : SWP_NOMOVE;
        flags |= (record.dwFlags & 2) ? 0 : SWP_NOSIZE;
        floating->SetWindowPos(nullptr, record.x, record.y, record.cx, record.cy, flags);
    }
    return pFrame;
}

// Main items are checked against the main mode and submenu items against the exact one, so mode 7
// checks both the docked item and the top one, and ModeNone checks nothing. The caller owns the
// menu; destroying it destroys the attached submenus too.
HMENU ScxMsgFilter::BuildModeMenu(CWnd*, int nCurrentMode) {
    HMENU hMenu = ::CreatePopupMenu();
    const int nMain = MainMode(nCurrentMode);
    Append(hMenu, IDS_SEC_MODE_DOCKED, ModeDocked, nMain);
    Append(hMenu, IDS_SEC_MODE_FLOATING, ModeFloating, nMain);
    Append(hMenu, IDS_SEC_MODE_MDICHILD, ModeMDIChild, nMain);
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    HMENU hDocked = ::CreatePopupMenu();
    Append(hDocked, IDS_SEC_MODE_TOP, ModeDockedTop, nCurrentMode);
    Append(hDocked, IDS_SEC_MODE_LEFT, ModeDockedLeft, nCurrentMode);
    Append(hDocked, IDS_SEC_MODE_BOTTOM, ModeDockedBottom, nCurrentMode);
    Append(hDocked, IDS_SEC_MODE_RIGHT, ModeDockedRight, nCurrentMode);
    ::AppendMenuW(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hDocked), Text(IDS_SEC_MODE_DOCKED_TO));
    HMENU hChild = ::CreatePopupMenu();
    Append(hChild, IDS_SEC_MODE_MINIMIZED, ModeMDIMinimized, nCurrentMode);
    Append(hChild, IDS_SEC_MODE_MAXIMIZED, ModeMDIMaximized, nCurrentMode);
    Append(hChild, IDS_SEC_MODE_RESTORED, ModeMDIRestored, nCurrentMode);
    ::AppendMenuW(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hChild), Text(IDS_SEC_MODE_MDICHILD_AS));
    return hMenu;
}

HMENU ScxMsgFilter::BuildMenuForRecord(const Record& record) {
    CWnd* pFrame = CWnd::FromHandlePermanent(record.hWnd);
    if (!dynamic_cast<CFrameWnd*>(pFrame)) {
        return nullptr;
    }
    HMENU hMenu = BuildModeMenu(pFrame, CurrentMode(pFrame));
    // Without a template to move its view no mode can be applied: the menu still says which the frame is in.
    if (hMenu && !FindMultiDocTemplate(record, RUNTIME_CLASS(SECMultiDocTemplate))) {
        GrayAll(hMenu);
    }
    return hMenu;
}

UINT ScxMsgFilter::OnGetModeMenu(Record& record, LRESULT* pResult) {
    // The menu goes back in the record, and the sender takes over destroying it.
    record.hMenu = BuildMenuForRecord(record);
    if (pResult) {
        *pResult = record.hMenu != nullptr;
    }
    return SCX_RESULT_DONE;
}

HMENU ScxMsgFilter::GetModeMenu(Record& record) {
    // A menu the sender supplied is used as it is, and OnShowModeMenu destroys it like one built
    // here.
    if (record.hMenu) {
        return record.hMenu;
    }
    Record request = record;
    // Bit 0 would make the nested message repaint the caption before the menu is even shown.
    request.dwFlags &= ~1u;
    Send(CWnd::FromHandlePermanent(record.hWnd), SCX_GETMODEMENU, request);
    return request.hMenu;
}

int ScxMsgFilter::TrackModeMenu(HMENU hMenu, const Record& record) {
    CPoint pt(record.x, record.y);
    // A negative x puts the menu at the centre of the client area: (200, 150) in one of 400 x 300,
    // then converted to screen coordinates.
    if (pt.x < 0) {
        CRect client;
        ::GetClientRect(record.hWnd, &client);
        pt = client.CenterPoint();
        ::ClientToScreen(record.hWnd, &pt);
    }
    // With TPM_RETURNCMD the chosen id comes back as the result, 0 if the menu was dismissed, and
    // TPM_NONOTIFY keeps notifications from the window.
    return ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, record.hWnd,
                            nullptr);
}

void ScxMsgFilter::ApplyChosenMode(int nMode, const Record& record) {
    Record apply = record;
    // Here x and y are where the menu opened. With bit 0 left set, a frame switched to floating
    // would be placed at that point.
    apply.dwFlags &= ~1u;
    apply.nTargetMode = nMode;
    apply.hMenu = nullptr;
    Send(CWnd::FromHandlePermanent(record.hWnd), SCX_APPLYMODE, apply);
}

UINT ScxMsgFilter::OnShowModeMenu(Record& record, LRESULT* pResult) {
    HMENU hMenu = GetModeMenu(record);
    if (hMenu) {
        const int nMode = TrackModeMenu(hMenu, record);
        ::DestroyMenu(hMenu);
        // The handle is dead now, and the record may be the sender's, so it must not keep it.
        record.hMenu = nullptr;
        if (nMode > 0) {
            ApplyChosenMode(nMode, record);
        }
    }
    if (pResult) {
        *pResult = 0;
    }
    return SCX_RESULT_DONE;
}

// ---- Caption clicks

UINT ScxCaptionNCRDBLClkFilter::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CFrameWnd* pFrame = GetFrameWnd();
    if (message != WM_NCRBUTTONDBLCLK || wParam != HTCAPTION || !pFrame) {
        return ProcessChildren(message, wParam, lParam, pResult);
    }
    Record record = RecordAt(pFrame->m_hWnd, lParam);
    // The record has no flags and a target of -1, so the default mode applies and the click point
    // moves nothing. The switch may destroy this filter, so only a constant is returned
    // afterwards.
    Send(pFrame, SCX_APPLYMODE, record);
    return SCX_RESULT_DONE;
}

UINT ScxContextMenuFilter::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CFrameWnd* pFrame = GetFrameWnd();
    if (message != WM_NCRBUTTONUP || wParam != HTCAPTION || !pFrame) {
        return ProcessChildren(message, wParam, lParam, pResult);
    }
    // The pointer's position in the record is where TrackModeMenu opens the menu.
    Record record = RecordAt(pFrame->m_hWnd, lParam);
    Send(pFrame, SCX_SHOWMODEMENU, record);
    return SCX_RESULT_DONE;
}

// SendMessage returns only after the command is carried out, which lets callers pass a local
// record and read its results afterwards. Posting it would leave a pointer to a dead variable.
LRESULT Send(CWnd* pWnd, UINT nCommand, Record& record) {
    return pWnd && pWnd->GetSafeHwnd()
               ? pWnd->SendMessage(GetMessageId(), nCommand, reinterpret_cast<LPARAM>(&record))
               : 0;
}

Record RecordAt(HWND hWnd, LPARAM lParam) {
    Record record;
    record.hWnd = hWnd;
    // These macros keep the sign that LOWORD would lose: a word of 0xFFF6 reads as -10, not 65526,
    // as happens on a monitor left of or above the primary one.
    record.x = GET_X_LPARAM(lParam);
    record.y = GET_Y_LPARAM(lParam);
    return record;
}

} // namespace nsSysCommandEx
