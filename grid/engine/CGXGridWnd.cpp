/*
 * Joins a framework window to the grid engine, which is its other base class. Messages arrive at
 * thin handlers that unpack them and call the engine; where the engine reports that it did not
 * handle one, default processing follows, while focus, show and timer messages go to both. The
 * window must be initialised before it paints anything, and InitializeFromStyle chooses the scroll
 * bars before doing so. The functions at the end read stored objects from an archive or a module
 * resource and return them only if they are of the class asked for.
 */
#include "grid/engine/CGXGridWnd.h"

#include "grid/base/GridWindowClass.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Exceptions.h"
#include "platform/display/PaintApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CFindReplaceDialog.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/UserDraw.h"
#include "platform/resources/Resources.h"

// Lets the framework create the window from its runtime class, which needs the default
// constructor.
IMPLEMENT_DYNCREATE(CGXGridWnd, CWnd)

namespace {

constexpr LPCTSTR kGridWndClass = u"CGXGridWnd";
// The system assigns this message number at run time, so it cannot be a constant and needs the
// registered-message entry in the map. The common find and replace dialogs use it to notify their
// owner.
const UINT kGridFindReplaceMessage = ::RegisterWindowMessageW(FINDMSGSTRINGW);

using GridWndClass = GridWindowClass<CGXGridWnd>;

} // namespace

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_WM_SYSCHAR()
ON_WM_DEADCHAR()
ON_WM_SYSDEADCHAR()
ON_WM_LBUTTONDOWN()
ON_WM_MBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MBUTTONDBLCLK()
ON_WM_RBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_CANCELMODE()
ON_WM_MOUSEACTIVATE()
ON_WM_SYSCOLORCHANGE()
ON_WM_WININICHANGE()
ON_WM_TIMER()
ON_MESSAGE(WM_MOUSEHWHEEL, OnMouseHWheel)
ON_MESSAGE(WM_GX_QUERYPARAMFLAG, OnQueryParamFlag)
ON_MESSAGE(WM_GX_UPDATETABNAME, OnUpdateTabName)
ON_MESSAGE(WM_GX_VALIDATEREQUEST, OnValidateRequest)
ON_MESSAGE(WM_GX_MOVETORECORD, OnMoveToRecord)
ON_MESSAGE(WM_GX_INVALIDATERECT, OnInvalidateRectMessage)
ON_REGISTERED_MESSAGE(kGridFindReplaceMessage, OnFindReplaceMessage)
END_MESSAGE_MAP()

CGXGridWnd::CGXGridWnd() : CGXGridCore(nullptr, nullptr, 0) {
    // The engine reaches its window through this pointer. Here both are the same object, so it is
    // valid as long as the engine is.
    m_pGridWnd = this;
}

CGXGridWnd::~CGXGridWnd() {
    GridWndClass::Forget(this);
}

// Windows knows a class by name and module, so the same instance belongs in the register and
// unregister calls.
void CGXGridWnd::RegisterWndClass(HINSTANCE instance) {
    GridWndClass::Register(instance, kGridWndClass);
}

void CGXGridWnd::UnregisterWndClass(HINSTANCE instance) {
    GridWndClass::Unregister(instance, kGridWndClass);
}

BOOL CGXGridWnd::IsLibraryCreated(const CGXGridWnd* wnd) {
    return GridWndClass::IsSelfCreated(wnd);
}

void CGXGridWnd::InitializeFromStyle() {
    // Scroll-bar modes: 12 the parent's shared bars, 10 shows a bar as needed, 0 never.
    if (GetSharedScrollBarParent()) {
        SetScrollBarMode(SB_BOTH, 12, FALSE);
    } else {
        const DWORD style = GetStyle();
        SetScrollBarMode(SB_VERT, (style & WS_VSCROLL) ? 10 : 0, FALSE);
        SetScrollBarMode(SB_HORZ, (style & WS_HSCROLL) ? 10 : 0, FALSE);
    }
    // Comes last, so that the engine starts with the scroll-bar modes already set.
    Initialize();
}

void CGXGridWnd::Initialize() {
    InitializeGrid();
}

// Does nothing until the window exists. The leading :: in the call is needed because this method
// hides the Win32 function of the same name.
void CGXGridWnd::ShowScrollBar(int bar, BOOL show) {
    if (m_hWnd) {
        ::ShowScrollBar(m_hWnd, bar, show);
    }
}

// Both base classes have this method, so the override settles which one answers: a control known
// to the engine first, then the window's own.
CScrollBar* CGXGridWnd::GetScrollBarCtrl(int bar) const {
    CScrollBar* shared = CGXGridCore::GetScrollBarCtrl(bar);
    return shared ? shared : CWnd::GetScrollBarCtrl(bar);
}

BOOL CGXGridWnd::PreTranslateMessage(MSG* msg) {
    // The engine sees the message before the framework; if it returns nonzero the message goes no
    // further.
    return PreTranslateGridMessage(msg) || CWnd::PreTranslateMessage(msg);
}

LRESULT CGXGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Plug-ins come before the message map, so one that handles a message keeps it from every
    // handler below and supplies the result itself.
    if (ProcessPluginMessage(message, wParam, lParam, result)) {
        return result;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CGXGridWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return OnGridCommand(wParam, lParam) || CWnd::OnCommand(wParam, lParam);
}

void CGXGridWnd::PostNcDestroy() {
    // The framework calls this last, when the window handle is gone, so the object may be released
    // here. Nothing may use a member after this line.
    GridWndClass::ReleaseIfSelfCreated(this);
}

HBRUSH CGXGridWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    return OnGridCtlColor(dc, wnd, ctlColor);
}

void CGXGridWnd::OnDestroy() {
    // The base class gets the message only if the engine did not deal with it.
    if (!OnGridDestroy()) {
        CWnd::OnDestroy();
    }
}

BOOL CGXGridWnd::OnEraseBkgnd(CDC*) {
    return TRUE; // the grid paints every pixel itself
}

void CGXGridWnd::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar) {
    if (!OnGridHScroll(code, position, reinterpret_cast<CWnd*>(scrollBar))) {
        CWnd::OnHScroll(code, position, scrollBar);
    }
}

void CGXGridWnd::OnVScroll(UINT code, UINT position, CScrollBar* scrollBar) {
    if (!OnGridVScroll(code, position, reinterpret_cast<CWnd*>(scrollBar))) {
        CWnd::OnVScroll(code, position, scrollBar);
    }
}

BOOL CGXGridWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (!OnGridMouseWheel(flags, delta, point)) {
        return CWnd::OnMouseWheel(flags, delta, point);
    }
    return TRUE;
}

LRESULT CGXGridWnd::OnMouseHWheel(WPARAM wParam, LPARAM lParam) {
    // This message comes through the general map entry, so the handler unpacks it itself. The
    // macros keep the sign, which matters on monitors left of or above the main one, where
    // coordinates are negative.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!OnGridMouseHWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point)) {
        return Default();
    }
    return 0;
}

// The common path of the key and character handlers. The message number goes along because the
// engine has one entry for them all. Default sends on the message being handled with its original
// parameters, so nothing has to be packed again.
void CGXGridWnd::KeyToEngine(UINT message, UINT key, UINT repeat, UINT flags) {
    if (!ProcessKeys(this, message, key, repeat, flags)) {
        Default();
    }
}

void CGXGridWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_KEYDOWN, key, repeat, flags);
}

void CGXGridWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_KEYUP, key, repeat, flags);
}

void CGXGridWnd::OnChar(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_CHAR, key, repeat, flags);
}

void CGXGridWnd::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_SYSKEYDOWN, key, repeat, flags);
}

void CGXGridWnd::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_SYSKEYUP, key, repeat, flags);
}

void CGXGridWnd::OnSysChar(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_SYSCHAR, key, repeat, flags);
}

void CGXGridWnd::OnDeadChar(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_DEADCHAR, key, repeat, flags);
}

void CGXGridWnd::OnSysDeadChar(UINT key, UINT repeat, UINT flags) {
    KeyToEngine(WM_SYSDEADCHAR, key, repeat, flags);
}

void CGXGridWnd::TakeFocusForClick() {
    HWND focus = ::GetFocus();
    // A child window, such as an edit control inside the grid, keeps the focus; taking it away
    // would send that child a focus loss on every click.
    if (focus != m_hWnd && !::IsChild(m_hWnd, focus)) {
        SetFocus();
    }
}

void CGXGridWnd::OnLButtonDown(UINT flags, CPoint point) {
    // The focus moves before the engine sees the click, so any focus handling it causes is done by
    // then. The other button-down handlers keep the same order.
    TakeFocusForClick();
    if (!OnGridLButtonDown(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnMButtonDown(UINT flags, CPoint point) {
    TakeFocusForClick();
    if (!OnGridMButtonDown(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnRButtonDown(UINT flags, CPoint point) {
    TakeFocusForClick();
    if (!OnGridRButtonDown(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (!OnGridLButtonUp(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnMButtonUp(UINT flags, CPoint point) {
    if (!OnGridMButtonUp(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnRButtonUp(UINT flags, CPoint point) {
    if (!OnGridRButtonUp(flags, point)) {
        Default();
    }
}

// Takes no focus itself: Windows sends a button-down message before the double click, and that one
// has already done so.
void CGXGridWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    if (!OnGridLButtonDblClk(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnMButtonDblClk(UINT flags, CPoint point) {
    if (!OnGridMButtonDblClk(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnRButtonDblClk(UINT flags, CPoint point) {
    if (!OnGridRButtonDblClk(flags, point)) {
        Default();
    }
}

void CGXGridWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!OnGridMouseMove(flags, point)) {
        Default();
    }
}

// Before the initial update the update region is validated and nothing drawn: a paint must never fail.
void CGXGridWnd::OnPaint() {
    // Has to be constructed even if nothing is drawn. Its BeginPaint validates the update region,
    // and without that Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bInitDone) {
        return;
    }
    // The device context is prepared before the engine draws on it.
    PrepareDC(&dc);
    OnGridDraw(&dc);
}

void CGXGridWnd::OnNcPaint() {
    // The standard non-client painting comes first, or it would paint over the frame drawn below.
    Default();
    constexpr DWORD kFrameStyle = 0x200;
    if (m_bDrawFrame || (GetStyle() & kFrameStyle)) {
        DrawFrameInParent(this);
    }
}

BOOL CGXGridWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // TRUE stops further cursor handling; otherwise the default result is passed on unchanged.
    return OnGridSetCursor(wnd, hitTest, message) ? TRUE : static_cast<BOOL>(Default());
}

void CGXGridWnd::OnSize(UINT type, int cx, int cy) {
    if (!OnGridSize(type, cx, cy)) {
        Default();
    }
}

void CGXGridWnd::OnShowWindow(BOOL show, UINT status) {
    Default();
    OnGridShowWindow(show, status);
}

void CGXGridWnd::OnSetFocus(CWnd* oldWnd) {
    // Default processing is finished before the engine reacts. OnKillFocus and OnShowWindow follow
    // the same order.
    Default();
    OnGridSetFocus(oldWnd);
}

void CGXGridWnd::OnKillFocus(CWnd* newWnd) {
    Default();
    OnGridKillFocus(newWnd);
}

UINT CGXGridWnd::OnGetDlgCode() {
    // The default answer goes in as a starting point, and the engine returns the final set of
    // dialog codes.
    return OnGridGetDlgCode(static_cast<UINT>(Default()));
}

void CGXGridWnd::OnCancelMode() {
    OnGridCancelMode();
}

int CGXGridWnd::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
    int result = 0;
    // Two results are involved: the return value says whether the engine decided, and result holds
    // the activation code to give back.
    if (OnGridMouseActivate(desktop, hitTest, message, result)) {
        return result;
    }
    return static_cast<int>(Default());
}

void CGXGridWnd::OnSysColorChange() {
    OnGridSysColorChange();
    CWnd::OnSysColorChange();
}

void CGXGridWnd::OnWinIniChange(LPCTSTR section) {
    OnGridWinIniChange(section);
    CWnd::OnWinIniChange(section);
}

void CGXGridWnd::OnTimer(UINT_PTR timerId) {
    OnGridTimer(timerId);
    // Runs whatever the engine did with the timer, since OnGridTimer's outcome is not looked at.
    Default();
}

LRESULT CGXGridWnd::OnQueryParamFlag(WPARAM, LPARAM) {
    return QueryParamFlag();
}

LRESULT CGXGridWnd::OnUpdateTabName(WPARAM wParam, LPARAM) {
    UpdateTabName(wParam);
    return 0;
}

LRESULT CGXGridWnd::OnValidateRequest(WPARAM wParam, LPARAM) {
    // The sense is reversed for the sender: a nonzero answer from the engine becomes 0, and a zero
    // answer becomes 1.
    return OnValidateCurrentCellRequest(wParam) ? FALSE : TRUE;
}

LRESULT CGXGridWnd::OnMoveToRecord(WPARAM wParam, LPARAM lParam) {
    // The grid takes the focus before the record changes, so a control that had it gets its focus
    // loss first.
    SetFocus();
    MoveToRecord(static_cast<int>(wParam), static_cast<LONG>(lParam));
    return 0;
}

LRESULT CGXGridWnd::OnInvalidateRectMessage(WPARAM wParam, LPARAM) {
    // A tab window sends 1 and 0 around its resize; no rectangle lives at those addresses.
    if (wParam == 0 || wParam == 1) {
        LockSizeRedraw(wParam == 1);
        return 0;
    }
    // From here on wParam is a pointer, so the sender has to be in the same process and keep the
    // rectangle alive until the call returns.
    InvalidateGridRect(reinterpret_cast<const RECT*>(wParam), TRUE);
    return 0;
}

// ---- Layout loading

CObject* ReadArchiveObject(CFile* file, CRuntimeClass* runtimeClass) {
    try {
        CArchive ar(file, CArchive::load, 4096);
        // Every object of a layout has one owner: a damaged archive leaves nothing behind.
        ar.SetSingleOwnerObjects(true);
        CObject* object = ar.ReadObject(nullptr);
        ar.Close();
        if (object && runtimeClass && !object->IsKindOf(runtimeClass)) {
            // The object has no other owner at this point, so a mismatch must delete it. IsKindOf
            // also lets derived classes through.
            delete object;
            return nullptr;
        }
        return object;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

CObject* LoadResourceObject(LPCTSTR name, LPCTSTR type, CRuntimeClass* runtimeClass) {
    HMODULE module = DolivaFindResourceModule(name, type);
    HRSRC resource = module ? ::FindResourceW(module, name, type) : nullptr;
    if (!resource) {
        // module changes together with resource, because a resource handle is only valid with the
        // module it was found in, and LoadResource and SizeofResource below use both.
        module = AfxGetInstanceHandle();
        resource = ::FindResourceW(module, name, type);
    }
    if (!resource) {
        return nullptr;
    }
    HGLOBAL handle = ::LoadResource(module, resource);
    auto* bytes = handle ? static_cast<BYTE*>(::LockResource(handle)) : nullptr;
    // An empty handle and a failed lock end the same way. The locked bytes belong to the module
    // and are not freed here.
    if (!bytes) {
        return nullptr;
    }
    // No growth: a growable memory file starts empty, and the layout would read as nothing.
    CMemFile file(bytes, ::SizeofResource(module, resource));
    CObject* object = ReadArchiveObject(&file, runtimeClass);
    // Lets go of the resource bytes before the file object is destroyed, as they are not the
    // file's to free. The object has been read completely by then.
    file.Detach();
    return object;
}

CGXGridParam* LoadGridLayoutResource(LPCTSTR name) {
    // The cast relies on the class check made during loading; nullptr passes through it unchanged.
    return static_cast<CGXGridParam*>(LoadResourceObject(name, u"GXLAYOUT", RUNTIME_CLASS(CGXGridParam)));
}

LRESULT CGXGridWnd::OnFindReplaceMessage(WPARAM, LPARAM lParam) {
    // The dialog's notification carries a pointer to its data in lParam, from which GetNotifier
    // finds the dialog object.
    OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
    return 0;
}
