/*
 * Builds and runs a frame window with docking bars: a menu bar, two toolbars, two coloured panels,
 * a dialog bar and a plain view in the middle. OpenDockAppFrame creates the frame, whose OnCreate
 * makes the bars, docks them in a default layout and then loads the saved toolbars and bar layout
 * over it. Once it exists, the menu bar feature sees window messages before the frame does.
 * OnClose saves toolbars, layout and placement while the bars still exist. OnDestroy then takes
 * down the customisation windows, the feature, the manager and the bars, and last the menu and the
 * image strip.
 */
#include "DockApp.h"

#include "DockAppIds.h"

#include "appframe/CPersistentFrame.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/toolbars/SECBmpMgr.h"

#include "platform/framework/AfxRes.h"

#include <array>

namespace dockapp {

namespace {

// The position in this array is the position of the image in the strip: ID_DOCK_CONNECT is at
// index 3, so its image starts at pixel 48. A new command needs an entry here and a colour at the
// same index in MakeImageStrip.
constexpr std::array<UINT, 7> kImageCommands{ID_DOCK_NEW,    ID_DOCK_OPEN, ID_DOCK_SAVE, ID_DOCK_CONNECT,
                                             ID_DOCK_SURVEY, ID_DOCK_SKY,  ID_DOCK_LOG};
// A 0 is no command but MFC's ID_SEPARATOR, a gap between buttons, and therefore has no image in
// kImageCommands.
constexpr UINT kStandardButtons[] = {ID_DOCK_NEW, ID_DOCK_OPEN, ID_DOCK_SAVE, 0, ID_DOCK_CONNECT};
constexpr UINT kReceiverButtons[] = {ID_DOCK_SURVEY, ID_DOCK_SKY, 0, ID_DOCK_LOG};

// One 16 x 15 image per command: a framed square of its own colour, so the buttons tell apart on screen.
HBITMAP MakeImageStrip() {
    // The loop below takes one colour for each entry of kImageCommands, so this array must not be
    // the shorter one.
    constexpr COLORREF colours[] = {RGB(250, 250, 250), RGB(240, 200, 80), RGB(60, 110, 200),
                                    RGB(40, 160, 70),   RGB(200, 60, 60),  RGB(120, 80, 190),
                                    RGB(90, 90, 90)};
    const int count = static_cast<int>(kImageCommands.size());
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made to match the screen and not the memory DC: a new memory DC holds a 1 x 1 monochrome
    // bitmap, and a bitmap compatible with that would lose the colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16 * count, 15);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all{0, 0, 16 * count, 15};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH frame = ::CreateSolidBrush(RGB(0, 0, 0));
    for (int i = 0; i < count; ++i) {
        // For i = 1 the black square covers x 18 to 30 and y 1 to 13, and the coloured one inside
        // it 19 to 29 and 2 to 12, which leaves a frame one pixel wide.
        RECT outer{16 * i + 2, 1, 16 * i + 14, 13};
        ::FillRect(dc, &outer, frame);
        RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
        HBRUSH fill = ::CreateSolidBrush(colours[i]);
        ::FillRect(dc, &inner, fill);
        ::DeleteObject(fill);
    }
    ::DeleteObject(frame);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // The bitmap now belongs to the caller; it had to be selected out of the DC first, as it could
    // not be deleted while still selected. The frame keeps it in m_hImages until OnDestroy.
    return bmp;
}

HMENU MakeMainMenu() {
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuW(file, MF_STRING, ID_DOCK_CONNECT, u"&Connect");
    ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(file, MF_STRING, ID_APP_EXIT, u"E&xit");
    HMENU view = ::CreatePopupMenu();
    ::AppendMenuW(view, MF_STRING, ID_BAR_SATELLITES, u"&Satellites");
    ::AppendMenuW(view, MF_STRING, ID_BAR_LOG, u"&Log");
    ::AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(view, MF_STRING, ID_DOCK_CUSTOMIZE, u"&Toolbars...");
    ::AppendMenuW(view, MF_STRING, ID_DOCK_CUSTOMIZE_SHEET, u"&Customize...");
    // Once appended, the two popups belong to this menu, so destroying it destroys them too and
    // the frame keeps only the one handle.
    HMENU menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(view), u"&View");
    return menu;
}

// The toolbar list closes with "Customize" by its Customize button, and after New... has made a toolbar
// (empty until buttons are dragged onto it): the frame goes on in the customisation sheet, where that is
// done.
class DockAppToolBarList : public SECToolBarListDialog {
public:
    using SECToolBarListDialog::SECToolBarListDialog;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Read before the base class runs, because the command itself may close the list.
        // Comparing before and after tells a New... that closed the list from one that left it
        // open.
        const BOOL wasOpen = IsWindowVisible();
        const BOOL handled = SECToolBarListDialog::OnCommand(wParam, lParam);
        const UINT id = LOWORD(wParam);
        // A non-zero lParam means the command came from a control and not from a menu or an
        // accelerator.
        if ((id == IDC_SEC_CUSTOMIZE || id == IDC_SEC_NEW) && HIWORD(wParam) == BN_CLICKED && lParam != 0 &&
            wasOpen && !IsWindowVisible() && m_pParentWnd) {
            // Posted, not sent: the frame answers by destroying this list's window, which must not
            // happen while the list is still inside its own OnCommand.
            m_pParentWnd->PostMessageW(WM_COMMAND, ID_DOCK_CUSTOMIZE_SHEET);
        }
        return handled;
    }
};

} // namespace

void PanelBar::DoPaint(CDC* pDC) {
    // The base class paints first, and the fill below then covers only the inside that
    // CalcInsideRect leaves, so borders and gripper stay visible.
    SECControlBar::DoPaint(pDC);
    CRect rect;
    GetClientRect(&rect);
    // Docked on a side, the gripper stands above the inside.
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CalcInsideRect(rect, horz, !horz);
    pDC->FillSolidRect(&rect, m_colour);
    CString title;
    GetWindowTextW(title);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    rect.DeflateRect(6, 4);
    pDC->DrawText(title, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void PanelBar::OnExtendContextMenu(CMenu* pMenu) {
    pMenu->AppendMenu(MF_SEPARATOR);
    // The same command as in the View menu, so OnCustomizeSheet of the frame handles both.
    pMenu->AppendMenu(MF_STRING, ID_DOCK_CUSTOMIZE_SHEET, u"&Customize...");
}

LRESULT PanelBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP) {
        // The context menu as it opens, with what the frame added to it.
        HMENU menu = reinterpret_cast<HMENU>(wParam);
        // Emptied for each popup that opens, so the list describes the latest one only. A
        // separator is recorded with id 0, an item that opens a submenu with the id -1 as a UINT,
        // and a text is cut after 63 characters.
        m_lastContextMenu.clear();
        for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
            MenuItem item;
            item.nID = ::GetMenuItemID(menu, i);
            char16_t text[64] = {};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            item.strText = text;
            item.nState =
                ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED);
            m_lastContextMenu.push_back(item);
        }
    }
    return SECControlBar::WindowProc(message, wParam, lParam);
}

// Stops at the first bar that cannot be made and returns FALSE, which OnCreate turns into a failed
// window. The bars stay the caller's objects; the table holds references, so Create works on them
// and not on copies. The panels may dock on any side, the dialog bar only at the top or bottom.
BOOL CreatePanelsAndControls(CFrameWnd* frame, PanelBar& satellites, PanelBar& log, SECDialogBar& controls) {
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC;
    const DWORD exStyle = CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE;
    struct {
        PanelBar& bar;
        const char16_t* title;
        UINT id;
    } bars[] = {{satellites, u"Satellites", ID_BAR_SATELLITES}, {log, u"Log", ID_BAR_LOG}};
    for (auto& b : bars) {
        if (!b.bar.Create(frame, b.title, style, exStyle, b.id)) {
            return FALSE;
        }
        b.bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    if (!controls.Create(frame, IDD_DOCK_CONTROLS, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CBRS_EX_COOLBORDERS,
                         ID_BAR_CONTROLS)) {
        return FALSE;
    }
    controls.SetWindowTextW(u"Controls");
    controls.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    return TRUE;
}

BEGIN_MESSAGE_MAP(DocumentView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void DocumentView::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // The window class is registered without a background brush, so nothing else clears the view
    // and the whole client area has to be filled here.
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    rect.DeflateRect(10, 10);
    dc.DrawText(u"Document", &rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

// The range entries take whatever ids lie between their two ends, so they depend on the numbering
// in DockAppIds.h: a new id placed between ID_DOCK_NEW and ID_DOCK_LOG also goes to OnToolCommand.
// MFC takes the first entry that fits, which makes the order of the entries matter as well.
BEGIN_MESSAGE_MAP(DockAppFrame, SECFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_COMMAND(ID_DOCK_CUSTOMIZE, OnCustomizeToolBars)
ON_COMMAND(ID_DOCK_CUSTOMIZE_SHEET, OnCustomizeSheet)
ON_WM_CONTEXTMENU()
ON_COMMAND_RANGE(ID_DOCK_NEW, ID_DOCK_LOG, OnToolCommand)
ON_COMMAND_EX_RANGE(ID_BAR_SATELLITES, ID_BAR_LOG, OnViewPanel)
ON_UPDATE_COMMAND_UI_RANGE(ID_BAR_SATELLITES, ID_BAR_LOG, OnUpdateViewPanel)
ON_COMMAND(ID_APP_EXIT, OnExit)
END_MESSAGE_MAP()

DockAppFrame::DockAppFrame() = default;

// Runs inside SECFrameWnd::OnCreate, before any bar exists. The empty rectangle is enough, because
// RecalcLayout gives the child with the id AFX_IDW_PANE_FIRST the area the bars leave over.
BOOL DockAppFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr);
    return m_view.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST);
}

int DockAppFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (SECFrameWnd::OnCreate(lpcs) == -1) {
        return -1;
    }
    // Creates the dock bars on the four sides; DefaultLayout needs them, and DockToolBarsOnTop
    // uses the top one without checking for null.
    EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateMenuAndToolBars()) {
        return -1;
    }
    if (!CreatePanelsAndControls(this, m_satellites, m_log, m_controls)) {
        return -1;
    }
    // Comes before the saved state is loaded, so that a start with nothing saved still has its
    // bars docked.
    DefaultLayout();
    // The toolbars' buttons first: the bar layout then shows, hides and places the bars they are on.
    m_pManager->LoadToolBars(kToolBarsName);
    LoadBarLayout(kLayoutName);
    return 0;
}

BOOL CreateDockToolBars(SECToolBarManager& manager, HBITMAP& images) {
    // Handed to the caller before anything can fail, so the frame has the handle to delete even
    // when this function returns FALSE.
    images = MakeImageStrip();
    if (!manager.GetBmpMgr()->AddBitmap(images, nullptr, kImageCommands.data(),
                                        static_cast<int>(kImageCommands.size()))) {
        return FALSE;
    }
    manager.DefineDefaultToolBar(ID_BAR_STANDARD, u"Standard", kStandardButtons,
                                 static_cast<int>(std::size(kStandardButtons)));
    manager.DefineDefaultToolBar(ID_BAR_RECEIVER, u"Receiver", kReceiverButtons,
                                 static_cast<int>(std::size(kReceiverButtons)));
    manager.CreateDefaultToolBars();
    return manager.FindToolBar(ID_BAR_STANDARD) && manager.FindToolBar(ID_BAR_RECEIVER);
}

// The order of the calls makes the layout: Receiver opens a new first row, Standard goes in front
// of it in that row, and the bar given as first opens another row above both. Both toolbars must
// already exist in the manager, and docking must be enabled on the frame; a null first is left
// out.
void DockToolBarsOnTop(CFrameWnd* frame, SECToolBarManager& manager, CControlBar* first) {
    // A negative row -n is a new first row (n = 2) or the front of the first row (n = 1).
    auto* top = dynamic_cast<SECDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    top->DockControlBarAt(manager.FindToolBar(ID_BAR_RECEIVER), {-2, 0, 0});
    top->DockControlBarAt(manager.FindToolBar(ID_BAR_STANDARD), {-1, 0, 0});
    if (first) {
        top->DockControlBarAt(first, {-2, 0, 0});
    }
}

BOOL DockAppFrame::CreateMenuAndToolBars() {
    m_pManager = std::make_unique<SECToolBarManager>(this);
    SetToolBarManager(m_pManager.get());
    m_pMenuBar = new SECMenuBar;
    // The bar deletes itself when its window is destroyed, so m_pMenuBar is a plain pointer that
    // the frame never deletes.
    m_pMenuBar->m_bAutoDelete = TRUE;
    m_pMenuBar->SetManager(m_pManager.get());
    if (!m_pMenuBar->CreateMenuBar(this)) {
        return FALSE;
    }
    m_pMenuBar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // The bar and the feature go on using this menu, so the frame keeps the handle and destroys it
    // only after the bars are gone.
    m_hMenu = MakeMainMenu();
    m_pMenuBar->AddMenu(ID_DOCK_MENU, m_hMenu);
    m_pMenuFeature = std::make_unique<SECMenuBarFeature>(m_pMenuBar);
    if (!m_pMenuFeature->AttachToHost(this) || !m_pMenuFeature->SetMenuById(ID_DOCK_MENU)) {
        return FALSE;
    }
    return CreateDockToolBars(*m_pManager, m_hImages);
}

// A visible list is first closed as by Cancel, which ends customise mode, and then its window is
// destroyed; a hidden list still has a window and needs only the second step. The object itself
// stays in m_pCustomize without a window, so calling this again does nothing.
void DockAppFrame::CloseToolBarList() {
    if (m_pCustomize && m_pCustomize->GetSafeHwnd()) {
        if (m_pCustomize->IsWindowVisible()) {
            m_pCustomize->Close(IDCANCEL);
        }
        m_pCustomize->DestroyWindow();
    }
}

// One customisation window at a time: closing either ends customise mode for both.
void DockAppFrame::OnCustomizeToolBars() {
    m_sheet.Close();
    CloseToolBarList();
    // The previous list is deleted by this assignment; CloseToolBarList has destroyed its window
    // by now.
    m_pCustomize = std::make_unique<DockAppToolBarList>(m_pManager.get(), this);
    if (m_pCustomize->Create(IDD_SEC_TOOLBARS, this)) {
        m_pCustomize->ShowWindow(SW_SHOW);
    }
}

void DockAppFrame::OnCustomizeSheet() {
    CloseToolBarList();
    m_sheet.Open(m_pManager.get());
}

void DockAppFrame::OnContextMenu(CWnd* pWnd, CPoint pos) {
    if (!TrackBarMenu(this, pWnd, pos)) {
        SECFrameWnd::OnContextMenu(pWnd, pos);
    }
}

void DockAppFrame::OnExit() {
    // Posted, so the menu command has returned before the frame closes, and the exit takes the
    // same way through OnClose, with its saving, as the close button.
    PostMessageW(WM_CLOSE);
}

LRESULT DockAppFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages before CreateMenuAndToolBars and for those after OnDestroy has reset
    // it; these go straight to the base class.
    if (m_pMenuFeature) {
        LRESULT result = 0;
        m_pMenuFeature->OnWndMsg(message, wParam, lParam, &result);
        // The result counts only when the feature marks the message as handled; otherwise it is
        // dropped and the frame handles the message as usual.
        if (m_pMenuFeature->m_bHandled) {
            return result;
        }
    }
    return SECFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL DockAppFrame::PreTranslateMessage(MSG* pMsg) {
    if (m_pMenuFeature && m_pMenuFeature->PreTranslateMessage(pMsg)) {
        return TRUE;
    }
    return SECFrameWnd::PreTranslateMessage(pMsg);
}

void DockAppFrame::DefaultLayout() {
    // The panels take columns 0 and 1 of the first row with shares of 0.4 and 0.6. The rows opened
    // afterwards by DockToolBarsOnTop push them down, so from the top come the menu bar, the
    // toolbars and the panels.
    DockControlBarEx(&m_satellites, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.4f, 110);
    DockControlBarEx(&m_log, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.6f, 110);
    DockControlBar(&m_controls, AFX_IDW_DOCKBAR_BOTTOM);
    // The menu bar alone on top and the two toolbars sharing the next row.
    DockToolBarsOnTop(this, *m_pManager, m_pMenuBar);
}

void DockAppFrame::OnClose() {
    // While the floating frames are still there to be measured.
    CloseToolBarList();
    // Both customisation windows are closed before saving, so that the toolbars are saved out of
    // customise mode. The base class comes last because it destroys the window. A frame ended by
    // DestroyWindow alone does not pass here and saves nothing.
    m_sheet.Close();
    m_pManager->SaveToolBars(kToolBarsName);
    SaveBarLayout(kLayoutName);
    KeepMainFramePlacement(this, m_placementSection);
    SECFrameWnd::OnClose();
}

void DockAppFrame::OnDestroy() {
    // Repeated from OnClose, since DestroyWindow can be called without it. The list and the sheet
    // were given the manager's plain pointer, so they have to go before m_pManager is reset.
    if (m_pCustomize && m_pCustomize->GetSafeHwnd()) {
        m_pCustomize->DestroyWindow();
    }
    m_pCustomize.reset();
    m_sheet.Close();
    m_pMenuFeature.reset();
    // The manager lets go of its bars before the frame takes them down.
    m_pManager.reset();
    // Destroys the bars that still use the menu and the images, which is why both handles are
    // released only afterwards.
    SECFrameWnd::OnDestroy();
    ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    ::DeleteObject(m_hImages);
    m_hImages = nullptr;
}

void ShowMainFrame(CFrameWnd* frame, LPCTSTR section) {
    if (!section) {
        frame->ShowWindow(SW_SHOW);
        return;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // Filled with the frame's present placement first, so the profile is read over valid values
    // and the position from Create can serve as the default. The length must be set before the
    // call, as Windows requires.
    frame->GetWindowPlacement(&wp);
    const int show = ReadFramePlacementFromProfile(section, wp, CRect(wp.rcNormalPosition));
    frame->SetWindowPlacement(&wp);
    frame->ShowWindow(show);
}

void KeepMainFramePlacement(CFrameWnd* frame, LPCTSTR section) {
    if (section) {
        WriteFramePlacementToProfile(section, *frame);
    }
}

// Returns null when the window cannot be created. The section is set only after Create, which is
// early enough because it is first used on showing and closing; a null section neither reads nor
// writes a placement. The caller ends the frame with DestroyWindow and does not delete it.
DockAppFrame* OpenDockAppFrame(CPoint origin, LPCTSTR placementSection) {
    auto* frame = new DockAppFrame;
    if (!frame->Create(nullptr, u"Docking", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                       CRect(origin, CSize(760, 520)))) {
        return nullptr;
    }
    frame->m_placementSection = placementSection;
    ShowMainFrame(frame, placementSection);
    frame->RecalcLayout();
    return frame;
}

} // namespace dockapp
