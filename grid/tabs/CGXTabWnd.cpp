/*
 * Hosts a stack of sheet windows above a bottom strip holding a tab beam, a draggable splitter and
 * a horizontal scroll bar, with a vertical bar at the right. RecalcLayout() places these children
 * and first creates them if needed. The beam reports clicks by message; SwitchToSheet() then asks
 * both sheets, saves the old one's scroll state, hides it, shows the new one and restores its
 * state. m_pActivePane and the beam's m_nCurrent are updated together there. Renaming uses a popup
 * edit that reports back by message, and scroll messages pass on to the active sheet.
 */
#include "grid/tabs/CGXTabWnd.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/base/GridWindowClass.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkResources.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CGXEditLabelPopup, CEdit)
IMPLEMENT_DYNCREATE(CGXTabWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXTabWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_TAB_SELECTED, OnTabSelected)
ON_MESSAGE(WM_TAB_CANSWITCH, OnCanSwitchTab)
ON_MESSAGE(WM_TAB_RENAME, OnStartRename)
ON_MESSAGE(WM_TAB_CANCELRENAME, OnCancelRename)
ON_MESSAGE(WM_TAB_ENDRENAME, OnEndRename)
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_SYSCOLORCHANGE()
ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

namespace {

// Create() does not use this class; it makes its window from GxMdiFrame.
constexpr LPCTSTR kTabWndClass = u"CGXTabWnd";
using TabWndClass = GridWindowClass<CGXTabWnd>;

// How grids read and set the names of their tabs.
class CGXTabWndInterface : public CGXAbstractTabWndInterface {
public:
    // A window outside any tab window leaves the name untouched. Setting passes notify as FALSE,
    // so the sheet gets no WM_TAB_NAMECHANGED for a name set this way; reading a window without a
    // tab gives an empty string.
    void TabNameOfWindow(CWnd* window, CString& name, BOOL set) override {
        auto* tabs = static_cast<CGXTabWnd*>(FindParentOfClass(window, RUNTIME_CLASS(CGXTabWnd), TRUE));
        if (!tabs) {
            return;
        }
        if (set) {
            tabs->SetTabNameOfWindow(window, name, FALSE);
        } else {
            const CString* current = tabs->GetTabName(window);
            name = current ? *current : CString();
        }
    }
    void GetTabNameAt(CString& name, CWnd* window, int index) override {
        auto* tabs = static_cast<CGXTabWnd*>(FindParentOfClass(window, RUNTIME_CLASS(CGXTabWnd), TRUE));
        // GetTab() indexes the tab vector unchecked, so the range is tested here; an unknown index
        // gives an empty name.
        const bool known = tabs && tabs->m_pBeam && index >= 0 && index < tabs->m_pBeam->GetCount();
        name = known ? tabs->m_pBeam->GetTab(index).sLabel : CString();
    }
};

// An int rather than a bool because the layout code adds and multiplies it as a pixel count.
int Win4() {
    return GridLibraryState::Instance().isWindows4OrLater ? 1 : 0;
}

// Scroll bars lose their border once they have room for it; a window already in place is left alone.
void PlaceScrollChild(HDWP& deferral, CWnd* window, int x, int y, int width, int height, BOOL isScrollBar) {
    if (!window || !window->GetSafeHwnd()) {
        return;
    }
    if (isScrollBar) {
        if (width > 1 && height > 1) {
            window->ModifyStyle(WS_BORDER, 0);
        } else {
            window->ModifyStyle(0, WS_BORDER);
        }
    }
    // The window is made one pixel larger than asked on each side, so callers pass the inner area:
    // x 10, y 20, 100 by 16 becomes (9, 19)-(111, 37). Passing (1, 1) with the sheet's size less 2
    // therefore gives exactly the sheet rectangle.
    const CRect wanted(x - 1, y - 1, x + width + 1, y + height + 1);
    CRect now;
    window->GetWindowRect(&now);
    // GetWindowRect() answers in screen coordinates, while the wanted rectangle is in the parent's
    // client coordinates.
    window->GetParent()->ScreenToClient(&now);
    if (now == wanted) {
        return;
    }
    // DeferWindowPos() may return a different handle, which later calls must use; hence the
    // deferral is passed by reference.
    deferral = ::DeferWindowPos(deferral, window->GetSafeHwnd(), nullptr, wanted.left, wanted.top, wanted.Width(),
                                wanted.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// --- the rename edit ---

LRESULT CGXEditLabelPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Without this a dialog's keyboard handling would take Enter and Escape before the edit
        // saw them.
        return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // The parent deletes this edit while it handles either message, so no member may be
            // touched after the call.
            GetParent()->SendMessage(wParam == VK_RETURN ? WM_TAB_ENDRENAME : WM_TAB_CANCELRENAME, 0, 0);
            return 0;
        }
        break;
    case WM_KEYUP:
    case WM_CHAR:
        // The virtual key codes of Enter and Escape equal their character codes, so one test
        // serves both messages. Swallowing the characters keeps the single-line edit from beeping.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        // The base class handles the focus loss first, because the cancel message can delete this
        // object. Only the local result is used afterwards.
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        GetParent()->SendMessage(WM_TAB_CANCELRENAME, 0, 0);
        return result;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// --- creation and layout ---

CGXTabWnd::CGXTabWnd(CRuntimeClass* beamClass) : m_pBeamClass(beamClass) {
    m_nHorzBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    // The beam is two pixels taller than a scroll bar on Windows 4 or later; GetSheetRect() and
    // RecalcLayout() count on this difference. OnSettingChange() repeats the calculation.
    m_nBeamHeight = m_nHorzBarHeight + (Win4() ? 2 : 0);
    m_brBackground.CreateSolidBrush(GridSysColorCache::GetColor(COLOR_BTNFACE));
    GridLibraryState& state = GridLibraryState::Instance();
    state.AddRuntimeClassOnce(RUNTIME_CLASS(CGXTabWnd));
    // The first tab window constructed installs the interface through which grids reach their tab
    // names; later ones share it.
    if (!state.tabWndInterface) {
        state.tabWndInterface = std::make_unique<CGXTabWndInterface>();
    }
}

void CGXTabWnd::RegisterClass(HINSTANCE instance) {
    TabWndClass::Register(instance, kTabWndClass);
}

void CGXTabWnd::UnregisterClass(HINSTANCE instance) {
    TabWndClass::Unregister(instance, kTabWndClass);
}

void CGXTabWnd::PostNcDestroy() {
    TabWndClass::ReleaseIfSelfCreated(this);
}

CGXTabWnd::~CGXTabWnd() {
    TabWndClass::Forget(this);
    if (m_pEdit) {
        m_pEdit->DestroyWindow();
        delete m_pEdit;
    }
    // The beam's window goes before its object, and the object is deleted even if it never had a
    // window. Sheets are not deleted here.
    if (m_pBeam && m_pBeam->GetSafeHwnd()) {
        m_pBeam->DestroyWindow();
    }
    delete m_pBeam;
}

BOOL CGXTabWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Keeps this window's own painting from drawing over the sheet, the beam and the bars.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// Makes the window if there is none yet, then its bars and the beam. The scroll bits in the style
// choose which child bars show; they are stripped from the window's own style, or it would get a
// second pair of bars.
BOOL CGXTabWnd::Create(CWnd* parent, DWORD style, UINT id) {
    m_bShowHorzBar = (style & WS_HSCROLL) != 0;
    m_bShowVertBar = (style & WS_VSCROLL) != 0;
    RegisterGridWindowClasses(AfxGetInstanceHandle());
    // Remembered because a failure further down destroys only a window that was made here.
    const BOOL madeWindow = !GetSafeHwnd();
    if (madeWindow &&
        !CreateEx(0, u"GxMdiFrame", nullptr, style & ~(WS_HSCROLL | WS_VSCROLL), 0, 0, 0, 0,
                  parent ? parent->GetSafeHwnd() : nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
        return FALSE;
    }
    if (!CreateChildBars()) {
        // A window from a dialog template stays, without children, rather than vanish (and delete itself)
        // in the middle of the message that asked for its layout.
        if (madeWindow) {
            // This may delete the object, so the function returns without touching a member again.
            DestroyWindow();
        } else {
            // Bars that were already made are removed, so that a later RecalcLayout(), finding
            // m_bCreated still FALSE, can start afresh.
            for (CScrollBar* bar : {&m_horzBar, &m_vertBar, &m_sizeBox}) {
                if (bar->GetSafeHwnd()) {
                    bar->DestroyWindow();
                }
            }
        }
        return FALSE;
    }
    if (!m_pBeam) {
        m_pBeam = static_cast<CGXTabBeam*>(m_pBeamClass->CreateObject());
        m_pBeam->Create(WS_VISIBLE, CRect(0, 0, 1, 1), this, kBeamId);
    }
    m_bCreated = TRUE;
    return TRUE;
}

// Both bars are created even when unwanted and then hidden, so code such as RestoreScrollState()
// can use them without asking which ones show.
BOOL CGXTabWnd::CreateChildBars() {
    const CRect tiny(0, 0, 1, 1);
    if (!m_horzBar.Create(u"SCROLLBAR", nullptr, SBS_HORZ | WS_CHILD | WS_VISIBLE, tiny, this, kHorzBarId) ||
        !m_vertBar.Create(u"SCROLLBAR", nullptr, SBS_VERT | WS_CHILD | WS_VISIBLE, tiny, this, kVertBarId)) {
        return FALSE;
    }
    if (!m_bShowHorzBar) {
        m_horzBar.ShowWindow(SW_HIDE);
    }
    if (!m_bShowVertBar) {
        m_vertBar.ShowWindow(SW_HIDE);
    }
    // The size box is made only on Windows 4 or later, with at least one bar showing and a frame
    // as parent. Where it is not needed, the result is success.
    return !(Win4() && (m_bShowHorzBar || m_bShowVertBar) && ParentIsFrame()) ||
           m_sizeBox.Create(u"SCROLLBAR", nullptr, SBS_SIZEGRIP | WS_CHILD | WS_VISIBLE, tiny, this, kSizeBoxId);
}

// The area left for a sheet. With a beam height of 19 on Windows 4 or later, shrink is 1 - 19 + 1
// = -17, so a 400 by 300 client gives a sheet of 383 by 283. The bottom always gives way to the
// beam, the right side only to a vertical bar.
void CGXTabWnd::GetSheetRect(CRect& rect) {
    GetClientRect(&rect);
    const int shrink = Win4() - m_nBeamHeight + 1;
    rect.bottom += shrink;
    if (m_bShowVertBar) {
        rect.right += shrink;
    }
}

// Creates the children first if that has not happened, and gives up if it fails. During a splitter
// drag the vertical bar and the sheet are left alone, since their places do not depend on the
// splitter.
void CGXTabWnd::RecalcLayout(BOOL duringDrag) {
    if (!m_bCreated &&
        !Create(GetParent(), WS_CHILD | WS_HSCROLL | WS_VSCROLL, static_cast<UINT>(GetDlgCtrlID()))) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    CRect sheet;
    GetSheetRect(sheet);
    // Zero means the splitter was never placed, so it starts in the middle. The position is also
    // kept in hundredths of a pixel, so that repeated resizing does not pile up rounding errors.
    if (m_nSplitterX100 == 0) {
        m_nLastWidth = client.right;
        m_nSplitterX100 = (client.right / 2) * 100;
        m_nSplitterX = m_nSplitterX100 / 100;
    }
    // At most five children move: two bars, the size box, the beam and the active sheet. Deferring
    // moves them in one step.
    HDWP deferral = ::BeginDeferWindowPos(5);
    // Inner sizes, to which PlaceScrollChild() adds its border pixels. For a 400 by 300 client
    // with a sheet of 383 by 283 both are 15; with barTop at 284 the strip then covers 283 to 300,
    // exactly the rest of the client.
    const int vbarWidth = client.right - 2 * Win4() - sheet.right;
    const int barHeight = client.bottom - 2 * Win4() - sheet.bottom;
    const int barTop = sheet.bottom + 1;
    if (m_bShowHorzBar) {
        PlaceScrollChild(deferral, &m_horzBar, m_nSplitterX + m_nSplitterWidth, barTop,
                         sheet.right - m_nSplitterX - m_nSplitterWidth, barHeight, TRUE);
    } else {
        // A hidden bar is parked at the right edge with no width, and the beam below takes the
        // whole client width.
        PlaceScrollChild(deferral, &m_horzBar, client.right, barTop, 0, barHeight, TRUE);
    }
    if (!duringDrag && m_bShowVertBar) {
        PlaceScrollChild(deferral, &m_vertBar, sheet.right + 1, 0, vbarWidth, sheet.bottom, TRUE);
    }
    if (Win4() && m_bShowHorzBar && m_bShowVertBar && ParentIsFrame()) {
        PlaceSizeBox(deferral, sheet, vbarWidth, barHeight);
    }
    PlaceScrollChild(deferral, m_pBeam, 0, barTop, m_bShowHorzBar ? m_nSplitterX : client.right, barHeight,
                     FALSE);
    if (!duringDrag && m_pActivePane) {
        PlaceScrollChild(deferral, m_pActivePane, 1, 1, sheet.Width() - 2, sheet.Height() - 2, FALSE);
    }
    ::EndDeferWindowPos(deferral);
    if (!duringDrag && m_pActivePane) {
        // Sent explicitly because PlaceScrollChild() skips a sheet that is already in place, and
        // then no size message would come from the move.
        m_pActivePane->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(sheet.Width() - 3, sheet.Height() - 3));
    }
}

BOOL CGXTabWnd::ParentIsFrame() {
    CWnd* parent = GetParent();
    return parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd));
}

void CGXTabWnd::PlaceSizeBox(HDWP& deferral, const CRect& sheet, int width, int height) {
    if (!m_sizeBox.GetSafeHwnd()) {
        return;
    }
    PlaceScrollChild(deferral, &m_sizeBox, sheet.right + 2, sheet.bottom + 2, width, height, TRUE);
    // A grip only where it really sizes a frame; a plain box otherwise.
    const BOOL grips = FindSizeGripFrame() != nullptr;
    const DWORD wanted = grips ? SBS_SIZEGRIP : SBS_SIZEBOX;
    // The style is compared first so that an unchanged box is not repainted at every layout.
    if ((m_sizeBox.GetStyle() & (SBS_SIZEGRIP | SBS_SIZEBOX)) != wanted) {
        m_sizeBox.ModifyStyle(SBS_SIZEGRIP | SBS_SIZEBOX, wanted);
        m_sizeBox.Invalidate(TRUE);
    }
    m_sizeBox.EnableWindow(grips);
}

// Finds the sizable window whose lower right corner is also this window's, or null. A maximized
// frame does not count. If the frame's client is 600 high but a status bar leaves this window only
// 580, the bottoms differ and no grip is shown.
CWnd* CGXTabWnd::FindSizeGripFrame() {
    if (!Win4()) {
        return nullptr;
    }
    CWnd* candidate = (GetStyle() & WS_THICKFRAME) ? this : GetParent();
    if (!candidate || !(candidate->GetStyle() & WS_THICKFRAME) || (candidate->GetStyle() & WS_MAXIMIZE)) {
        return nullptr;
    }
    CRect frame;
    candidate->GetClientRect(&frame);
    // Brings the frame's client rectangle into this window's coordinates, so the two corners can
    // be compared directly.
    candidate->MapWindowPoints(this, &frame);
    CRect client;
    GetClientRect(&client);
    return frame.right == client.right && frame.bottom == client.bottom ? candidate : nullptr;
}

// --- sheets ---

CWnd* CGXTabWnd::AttachSheet(CWnd* window, LPCTSTR name) {
    if (!m_bCreated) {
        RecalcLayout();
        if (!m_bCreated) {
            return nullptr;
        }
    }
    CRect sheet;
    GetSheetRect(sheet);
    window->MoveWindow(&sheet, TRUE);
    m_pBeam->InsertTab(FALSE, name, window, FALSE, -1);
    window->ShowScrollBar(SB_BOTH, FALSE);
    if (!m_pActivePane) {
        m_pActivePane = window;
        window->ShowWindow(SW_SHOW);
        window->SetActiveWindow();
    }
    window->SendMessage(WM_TAB_ATTACHED, static_cast<WPARAM>(m_pBeam->FindTab(window)), 0);
    SaveScrollState(window);
    return window;
}

// Creates the sheet from its runtime class and returns null if the class makes no window or
// creation fails. The beam must already exist, because its tab count is read for the child id
// before AttachSheet() runs.
CWnd* CGXTabWnd::CreateSheet(CRuntimeClass* windowClass, LPCTSTR name) {
    CObject* object = windowClass ? windowClass->CreateObject() : nullptr;
    auto* window = dynamic_cast<CWnd*>(object);
    if (!window) {
        delete object;
        return nullptr;
    }
    CRect sheet;
    GetSheetRect(sheet);
    if (!window->Create(AfxRegisterWndClass(CS_DBLCLKS), name, WS_CHILD, sheet, this,
                        static_cast<UINT>(m_pBeam->GetCount() + 1))) {
        delete window;
        return nullptr;
    }
    return AttachSheet(window, name);
}

// Sends WM_TAB_SWITCHING with 0 to the sheet being left and with 1 to the one coming up; a nonzero
// answer refuses. If the first refuses, the second is not asked. Staying on the same sheet needs
// no permission.
BOOL CGXTabWnd::AskSheetsToSwitch(int index) {
    CWnd* target = m_pBeam->GetTab(index).pExtra;
    if (target == m_pActivePane) {
        return TRUE;
    }
    const BOOL refused = (m_pActivePane && m_pActivePane->SendMessage(WM_TAB_SWITCHING, 0, 0) != 0) ||
                         (target && target->SendMessage(WM_TAB_SWITCHING, 1, 0) != 0);
    if (refused && m_pActivePane) {
        m_pActivePane->SetFocus();
    }
    return !refused;
}

LRESULT CGXTabWnd::OnCanSwitchTab(WPARAM index, LPARAM) {
    // The message's answer is the reverse of the function's: 0 allows the switch and 1 refuses it.
    return AskSheetsToSwitch(static_cast<int>(index)) ? 0 : 1;
}

LRESULT CGXTabWnd::OnTabSelected(WPARAM index, LPARAM) {
    CWnd* window = m_pBeam->GetTab(static_cast<int>(index)).pExtra;
    if (window != m_pActivePane) {
        SwitchToSheet(window);
        return 0;
    }
    MSG pending{};
    // A click on the current tab returns the focus to its sheet, unless a rename request is
    // waiting in the queue. PM_NOREMOVE leaves that request there for OnStartRename().
    if (m_pActivePane && !::PeekMessageW(&pending, GetSafeHwnd(), WM_TAB_RENAME, WM_TAB_RENAME, PM_NOREMOVE)) {
        MakeActiveView(m_pActivePane, FALSE);
        m_pActivePane->SetFocus();
        m_pActivePane->Invalidate(TRUE);
    }
    return 0;
}

void CGXTabWnd::SwitchToSheet(CWnd* window) {
    const int index = m_pBeam->FindTab(window);
    if (index < 0) {
        return;
    }
    if (m_pActivePane) {
        if (!AskSheetsToSwitch(index)) {
            return;
        }
        // The scroll state is read while the old sheet is still the active one, before it is
        // hidden.
        SaveScrollState(m_pActivePane);
        m_pActivePane->ShowWindow(SW_HIDE);
    }
    m_pBeam->EnsureTabVisible(index);
    if (index != m_pBeam->m_nCurrent) {
        m_pBeam->m_nCurrent = index;
        m_pBeam->Invalidate(FALSE);
    }
    m_pBeam->UpdateWindow();
    // Recorded before activation and focus move, because OnSetFocus() hands the focus to whatever
    // m_pActivePane names and would otherwise pick the hidden sheet.
    m_pActivePane = window;
    window->SetActiveWindow();
    window->ShowWindow(SW_SHOW);
    window->SetFocus();
    MakeActiveView(window, TRUE);
    RestoreScrollState(window);
    window->Invalidate(TRUE);
    CRect client;
    window->GetClientRect(&client);
    window->MoveWindow(0, 0, client.Width(), client.Height());
    // Gives the new sheet its final place and size; while hidden it took no part in layouts, so
    // the window may have been resized since.
    RecalcLayout();
}

// Does nothing unless the sheet is a view inside a frame window.
void CGXTabWnd::MakeActiveView(CWnd* sheet, BOOL updateMenu) {
    CView* view = sheet && sheet->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(sheet) : nullptr;
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame) {
        return;
    }
    // The frame's commands and its menu follow the view that shows.
    frame->SetActiveView(view, TRUE);
    if (updateMenu) {
        CWnd* main = AfxGetMainWnd();
        if (main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            static_cast<CFrameWnd*>(main)->DelayUpdateFrameMenu(nullptr);
        }
    }
}

// The pointer refers to the beam's own record, so it is good only while the tab exists, and
// SetTabName() changes the text behind it. Null means no beam or no such tab.
const CString* CGXTabWnd::GetTabName(const CWnd* window) {
    const int index = m_pBeam ? m_pBeam->FindTab(window) : -1;
    return index < 0 ? nullptr : &m_pBeam->GetTab(index).sLabel;
}

void CGXTabWnd::SetTabName(int index, LPCTSTR name, BOOL notify) {
    m_pBeam->GetTab(index).sLabel = name;
    // The width follows the text and shifts the tabs to the right, so it is updated before the
    // beam repaints.
    m_pBeam->UpdateTabWidth(index);
    m_pBeam->Invalidate(TRUE);
    if (notify && m_pBeam->GetTab(index).pExtra) {
        m_pBeam->GetTab(index).pExtra->SendMessage(WM_TAB_NAMECHANGED, static_cast<WPARAM>(index), 0);
    }
}

void CGXTabWnd::SetTabNameOfWindow(CWnd* window, LPCTSTR name, BOOL notify) {
    const int index = m_pBeam->FindTab(window);
    if (index >= 0) {
        SetTabName(index, name, notify);
    }
}

void CGXTabWnd::SaveScrollState(CWnd* window) {
    const int index = m_pBeam->FindTab(window);
    if (index < 0) {
        return;
    }
    CGXTabInfo& tab = m_pBeam->GetTab(index);
    const DWORD style = window->GetStyle();
    for (auto [bar, info, ownBar] : {std::tuple{SB_VERT, &tab.sbInfoVert, (style & WS_VSCROLL) != 0},
                                     std::tuple{SB_HORZ, &tab.sbInfoHorz, (style & WS_HSCROLL) != 0}}) {
        // The bar may belong to the window's own style or be a separate control that the window
        // reports.
        const bool hasBar = ownBar || window->GetScrollBarCtrl(bar) != nullptr;
        *info = SCROLLINFO{};
        info->cbSize = sizeof(SCROLLINFO);
        if (!hasBar) {
            continue; // a window without the bar has no state there; restoring it would show the bar
        }
        info->fMask = SIF_ALL;
        // If the full query fails, the range alone is fetched, and the page size stays 0 from the
        // clearing above.
        if (!window->GetScrollInfo(bar, info, SIF_ALL)) {
            window->GetScrollRange(bar, &info->nMin, &info->nMax);
        }
        // nTrackPos serves as the saved position, filled whichever query worked;
        // RestoreScrollState() reads it back from there.
        info->nTrackPos = window->GetScrollPos(bar);
    }
}

void CGXTabWnd::RestoreScrollState(CWnd* window) {
    const int index = m_pBeam->FindTab(window);
    if (index < 0) {
        return;
    }
    CGXTabInfo& tab = m_pBeam->GetTab(index);
    for (auto [bar, info, shared] : {std::tuple{SB_VERT, &tab.sbInfoVert, &m_vertBar},
                                     std::tuple{SB_HORZ, &tab.sbInfoHorz, &m_horzBar}}) {
        // A maximum of 0 covers both a sheet with nothing to scroll and a record that was cleared
        // for lack of a bar. The shared bar is then only disabled.
        if (info->nMax == 0) {
            shared->EnableWindow(FALSE);
            continue;
        }
        shared->EnableWindow(TRUE);
        // Works on a copy so that the saved record keeps its mask. SIF_DISABLENOSCROLL greys the
        // bar instead of hiding it when everything fits.
        SCROLLINFO restored = *info;
        restored.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        if (!window->SetScrollInfo(bar, &restored, FALSE)) {
            window->SetScrollRange(bar, info->nMin, info->nMax, FALSE);
        }
        // The range was set without redrawing, so the bar is painted once, here, with its final
        // position.
        window->SetScrollPos(bar, info->nTrackPos, TRUE);
    }
}

// --- renaming ---

LRESULT CGXTabWnd::OnStartRename(WPARAM wParam, LPARAM) {
    const int index = static_cast<int>(wParam);
    // Only one rename runs at a time; a request with an index out of range is dropped.
    if (m_pEdit || index < 0 || index >= m_pBeam->GetCount()) {
        return 0;
    }
    CWnd* sheet = m_pBeam->GetTab(index).pExtra;
    // The sheet must answer nonzero to allow renaming. One that leaves the message to the default
    // handling answers 0 and so refuses.
    if (!sheet || sheet->SendMessage(WM_TAB_CANRENAME, wParam, 0) == 0) {
        return 0;
    }
    int left = m_pBeam->GetTabLeft(index);
    CRect area;
    GetSheetRect(area);
    CSize w;
    {
        CClientDC dc(m_pBeam);
        CFont* old = dc.SelectObject(m_pBeam->m_pFontNormal);
        w = dc.GetTextExtent(CString(u"W"));
        dc.SelectObject(old);
    }
    const int frame = ::GetSystemMetrics(SM_CYDLGFRAME);
    // The edit sits over the sheet just above the tabs. With a sheet bottom of 283, text 16 high
    // and a frame of 3, top is 283 - 38 = 245 and bottom 245 + 12 + 16 = 273.
    int top = area.bottom - 2 * (w.cy + frame);
    if (top < 1) {
        top = 0;
    }
    const int width = 15 * w.cx;
    int right = left + width;
    const int bottom = top + 4 * frame + w.cy;
    // Shifts the edit left to fit. With a width of 180 and a sheet 383 wide, a tab at 300 would
    // end at 480, so the edit runs from 203 to 383. A sheet narrower than 180 gets an edit of its
    // full width.
    if (right > area.right) {
        left = std::max<int>(area.right - width, 0);
        right = area.right;
    }
    // A tab scrolled off the left end can start at a negative position; the edit then begins at
    // the sheet's edge.
    if (left < 0) {
        left = 0;
        right = std::min<int>(width, area.right);
    }
    UpdateWindow();
    m_pEdit = new CGXEditLabelPopup;
    const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | (Win4() ? 0 : WS_DLGFRAME);
    if (!m_pEdit->Create(style, CRect(left, top, right, bottom), this, kEditId)) {
        delete m_pEdit;
        m_pEdit = nullptr;
        return 0;
    }
    // Text and font are set before the focus arrives, since from then on losing the focus cancels
    // the rename.
    m_pEdit->SetWindowText(m_pBeam->GetTab(index).sLabel);
    m_pEdit->SetFont(m_pBeam->m_pFontNormal);
    m_pEdit->SetFocus();
    return 0;
}

void CGXTabWnd::CloseRenameEdit() {
    // Destroying the edit takes its focus, which asks to cancel again: it finds no edit open.
    CGXEditLabelPopup* edit = m_pEdit;
    m_pEdit = nullptr;
    if (edit) {
        edit->DestroyWindow();
        delete edit;
    }
}

LRESULT CGXTabWnd::OnEndRename(WPARAM, LPARAM) {
    if (!m_pEdit) {
        return 0;
    }
    CString text;
    // The text must be read before the edit is destroyed. It then goes to the beam's current tab,
    // and the sheet is told of its new name.
    m_pEdit->GetWindowText(text);
    CloseRenameEdit();
    const int current = m_pBeam->m_nCurrent;
    if (current >= 0) {
        SetTabName(current, text, TRUE);
    }
    return 0;
}

LRESULT CGXTabWnd::OnCancelRename(WPARAM, LPARAM) {
    CloseRenameEdit();
    return 0;
}

// --- size, splitter and scroll messages ---

void CGXTabWnd::OnSize(UINT type, int cx, int cy) {
    // An open edit was placed by the old layout, so a resize cancels the rename.
    CloseRenameEdit();
    if (m_pActivePane) {
        // Sent with 1 before the layout and with 0 after it; the two must stay paired around every
        // path through this function.
        m_pActivePane->SendMessage(WM_TAB_LOCKPAINT, 1, 0);
    }
    if (type != SIZE_MINIMIZED && cx > 0 && cx < 0x7FFF && cy > 0 && cy < 0x7FFF) {
        // A drag changes only m_nSplitterX, so the hundredths are renewed when the two disagree.
        // Otherwise their fraction is kept.
        if (m_nSplitterX != m_nSplitterX100 / 100) {
            m_nSplitterX100 = m_nSplitterX * 100;
        }
        if (m_pBeam && m_nLastWidth != 0 && m_nSplitterX100 != 0) {
            // The splitter scales with the width, measured from a fixed offset c. With buttons 50
            // wide c is 3000; at 20000 and a width going from 400 to 600, 600 * 17000 / 400 + 3000
            // gives 28500, so the splitter moves from 200 to 285.
            const int c = (m_pBeam->m_nButtonsWidth - 20) * 100;
            m_nSplitterX100 = cx * (m_nSplitterX100 - c) / m_nLastWidth + c;
        } else if (m_nSplitterX100 == 0) {
            m_nSplitterX100 = (cx / 2) * 100;
        }
        m_nSplitterX = m_nSplitterX100 / 100;
        m_nLastWidth = cx;
        RecalcLayout();
    }
    Default();
    UpdateWindow();
    if (m_pActivePane) {
        m_pActivePane->SendMessage(WM_TAB_LOCKPAINT, 0, 0);
        CRect client;
        m_pActivePane->GetClientRect(&client);
        m_pActivePane->SendMessage(WM_SIZE, type, MAKELPARAM(client.Width(), client.Height()));
    }
}

// The height is counted up from the client's bottom: 17 in a client 300 high accepts y from 283 to
// 299. Presses test the scroll bar's height, hovering the beam's.
BOOL CGXTabWnd::InSplitter(CPoint point, int height) {
    CRect client;
    GetClientRect(&client);
    return m_bShowHorzBar && point.x > m_nSplitterX && point.x < m_nSplitterX + m_nSplitterWidth &&
           point.y >= client.bottom - height && point.y < client.bottom;
}

void CGXTabWnd::OnLButtonDown(UINT flags, CPoint point) {
    if (m_pActivePane) {
        m_pActivePane->SetFocus();
    }
    if (InSplitter(point, m_nHorzBarHeight)) {
        // Capture keeps the drag going when the mouse leaves the window, until OnLButtonUp()
        // releases it.
        SetCapture();
        m_bTracking = TRUE;
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CGXTabWnd::OnMouseMove(UINT flags, CPoint point) {
    if (m_bTracking) {
        if (point.x == m_nSplitterX) {
            return;
        }
        CRect client;
        GetClientRect(&client);
        // Positions out of range are ignored, not clamped, so the splitter stays at the last good
        // one. With buttons 50 wide, a client of 400 and a beam height of 19, it can move from 70
        // to 362.
        if (point.x < m_pBeam->m_nButtonsWidth + 20 || point.x > client.right - 2 * m_nBeamHeight) {
            return;
        }
        CRect old(m_nSplitterX, 0, m_nSplitterX + m_nSplitterWidth, client.bottom);
        InvalidateRect(&old, FALSE);
        // Gives the beam the leftmost column affected, whichever way the splitter moved.
        m_pBeam->m_nRepaintFrom = std::min<int>(m_nSplitterX, point.x);
        m_nSplitterX = point.x;
        RecalcLayout(TRUE);
        UpdateWindow();
        return;
    }
    if (InSplitter(point, m_nBeamHeight)) {
        // Loaded once for all tab windows; if the resource is absent, the standard horizontal
        // sizing cursor serves.
        static HCURSOR splitter = [] {
            HCURSOR loaded = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(20197));
            return loaded ? loaded : ::LoadCursorW(nullptr, IDC_SIZEWE);
        }();
        ::SetCursor(splitter);
    }
    CWnd::OnMouseMove(flags, point);
}

void CGXTabWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (m_bTracking) {
        ::ReleaseCapture();
        // Cleared before the call below, so that OnMouseMove() only updates the cursor and does
        // not drag again.
        m_bTracking = FALSE;
        OnMouseMove(flags, point);
        // UpdateWindow() paints at once, so -2 is in force for this paint only; -1 is the resting
        // value.
        m_pBeam->m_nRepaintFrom = -2;
        m_pBeam->Invalidate(FALSE);
        m_pBeam->UpdateWindow();
        m_pBeam->m_nRepaintFrom = -1;
    }
    CWnd::OnLButtonUp(flags, point);
}

BOOL CGXTabWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Returning TRUE stops the default handling from resetting the cursor that OnMouseMove()
    // chose.
    if (window == this && !m_bTracking) {
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CGXTabWnd::ForwardToActiveSheet(UINT message) {
    CloseRenameEdit();
    if (m_pActivePane) {
        // The raw parameters are passed on, so the sheet sees the message exactly as the bar sent
        // it.
        const MSG* current = GetCurrentMessage();
        m_pActivePane->SendMessage(message, current->wParam, current->lParam);
    }
}

void CGXTabWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    ForwardToActiveSheet(WM_VSCROLL);
}

void CGXTabWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    ForwardToActiveSheet(WM_HSCROLL);
}

void CGXTabWnd::OnSetFocus(CWnd* oldWindow) {
    Default();
    // Focus that comes from the active sheet itself is not handed straight back to it.
    if (m_pActivePane && m_pActivePane != oldWindow) {
        m_pActivePane->SetFocus();
    }
}

// --- painting and settings ---

void CGXTabWnd::DrawSplitter(CDC* dc, const CRect& rect) {
    // Without a device context the strip is only invalidated, and OnPaint() draws it later.
    if (!dc) {
        InvalidateRect(&rect, TRUE);
        return;
    }
    // One pixel column each, left to right: light then shadow between black edges makes the bar
    // look raised.
    const COLORREF columns[5] = {RGB(0, 0, 0), GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT),
                                 GridSysColorCache::GetColor(COLOR_BTNFACE),
                                 GridSysColorCache::GetColor(COLOR_BTNSHADOW), RGB(0, 0, 0)};
    for (int i = 0; i < 5; ++i) {
        dc->FillSolidRect(rect.left + i, rect.top, 1, rect.Height(), columns[i]);
    }
    if (GridLibraryState::Instance().isBeforeWindows4) {
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, RGB(0, 0, 0));
    }
}

void CGXTabWnd::OnPaint() {
    CPaintDC dc(this);
    // A window that did not go through Create() gets its children at the first paint at the
    // latest. Creation can fail, so m_bCreated is tested again before the splitter is drawn.
    if (!m_bCreated) {
        RecalcLayout();
    }
    if (m_bCreated && m_bShowHorzBar) {
        CRect client;
        GetClientRect(&client);
        CRect sheet;
        GetSheetRect(sheet);
        DrawSplitter(&dc,
                     CRect(m_nSplitterX + 1, sheet.bottom, m_nSplitterX + m_nSplitterWidth, client.bottom));
    }
}

void CGXTabWnd::OnNcPaint() {
    Default();
    constexpr DWORD kFrameStyle = 0x200;
    if (m_bBorder || (GetStyle() & kFrameStyle)) {
        DrawFrameInParent(this);
    }
}

BOOL CGXTabWnd::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // Only a column at the right, as wide as the beam is high, is erased. The sheet, the beam, the
    // splitter and the bars cover the rest, and erasing under them would flicker.
    CRect column(client.right - m_nBeamHeight, client.top, client.right, client.bottom);
    dc->FillRect(&column, &m_brBackground);
    return TRUE;
}

void CGXTabWnd::OnSysColorChange() {
    Default();
    // The cache is refreshed first, or the new brush would be made in the old colour.
    GridSysColorCache::Refresh();
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(GridSysColorCache::GetColor(COLOR_BTNFACE));
    Invalidate(TRUE);
}

void CGXTabWnd::OnSettingChange(UINT, LPCTSTR) {
    Default();
    ReloadLocaleDateTimeSettings();
    // The scroll bar height may have changed with the settings, and the layout depends on both
    // heights.
    m_nHorzBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_nBeamHeight = m_nHorzBarHeight + (Win4() ? 2 : 0);
    RecalcLayout();
}
