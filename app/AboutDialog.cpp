/*
 * Shows the program's version and turns five static controls into links. CAboutDlg loads the
 * version text, lets the data exchange attach each CHLinkCtrl to its control, then hands out
 * addresses and tips from kLinkTargets. A click, a key or the menu's open command ends in OnOpen,
 * which calls OpenUrl and marks the link visited once the launch has begun. CtlColor draws each
 * link in the colour of its state, while mouse capture drives the hover state.
 */
#include "app/AboutDialog.h"

#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/system/Shell.h"
#include "resources/Resource.h"

#include <cstring>

namespace {

// In the template's order, top to bottom: each address under the words that name it.
struct LinkTarget {
    UINT id;
    LPCTSTR url;
    LPCTSTR tip;
};

// Row i belongs to m_links[i]: DoDataExchange takes the control id from it, OnInitDialog the
// address and tip. Another link needs a row here, a larger kLinkCount and a control in the
// template.
const LinkTarget kLinkTargets[CAboutDlg::kLinkCount] = {
    {IDC_LINK_1, u"https://halvorn.example/doliva", u"The program's home page"},
    {IDC_LINK_2, u"https://halvorn.example/doliva/downloads", u"New versions and receiver firmware"},
    {IDC_LINK_3, u"https://halvorn.example/doliva/receivers", u"Notes on the supported receivers"},
    {IDC_LINK_4, u"mailto:sales@halvorn.example", u"Write to sales"},
    {IDC_LINK_5, u"mailto:support@halvorn.example", u"Write to support"},
};

} // namespace

// ---- CHLinkCtrl

BEGIN_MESSAGE_MAP(CHLinkCtrl, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_PAINT()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_HLINK_OPEN, OnOpen)
ON_COMMAND(ID_HLINK_COPY_SHORTCUT, OnCopyShortcut)
ON_MESSAGE(CHLinkCtrl::kMsgOpenFailed, OnOpenFailed)
END_MESSAGE_MAP()

CHLinkCtrl::CHLinkCtrl() {
    // Cursors from LoadCursorW are shared, so the destructor does not free this one.
    m_cursor = ::LoadCursorW(nullptr, IDC_HAND);
    if (!m_cursor) {
        m_cursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_HAND_CURSOR));
    }
}

CHLinkCtrl::~CHLinkCtrl() {
    if (m_toolTip.m_hWnd) {
        m_toolTip.DestroyWindow();
    }
}

void CHLinkCtrl::SetToolTipText(LPCTSTR text) {
    m_toolTipText = text;
    if (m_toolTip.m_hWnd) {
        m_toolTip.UpdateTipText(m_toolTipText, this);
    }
}

void CHLinkCtrl::EnableToolTips(BOOL bEnable) {
    m_toolTipEnabled = bEnable ? 1 : 0;
    // The tip window needs the control's own window, so it is made at the first enabling after the
    // control is attached; before that just the flag is kept. Disabling deactivates the tip but
    // does not destroy it.
    if (bEnable && !m_toolTip.m_hWnd && m_hWnd && m_toolTip.Create(this)) {
        m_toolTip.AddTool(this, m_toolTipText);
    }
    if (m_toolTip.m_hWnd) {
        m_toolTip.Activate(bEnable);
    }
}

BOOL CHLinkCtrl::PreTranslateMessage(MSG* pMsg) {
    if (m_toolTip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) {
        m_toolTip.RelayEvent(pMsg);
    }
    return CStatic::PreTranslateMessage(pMsg);
}

INT_PTR CHLinkCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    CRect client;
    GetClientRect(&client);
    if (!m_toolTipEnabled || !client.PtInRect(point)) {
        return -1;
    }
    if (pTI) {
        pTI->hwnd = ::GetParent(m_hWnd);
        pTI->uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = const_cast<LPWSTR>(static_cast<LPCTSTR>(m_toolTipText));
    }
    return 1;
}

COLORREF CHLinkCtrl::GetLinkColour() const {
    switch (m_linkState) {
    case kVisited:
        return m_colourVisited;
    case kHover:
        return m_colourHover;
    default:
        return m_colourUnvisited;
    }
}

HBRUSH CHLinkCtrl::CtlColor(CDC* pDC, UINT) {
    // A static without SS_NOTIFY lets mouse hits fall through to the dialog, and neither hover nor
    // click would work.
    if (!(GetStyle() & SS_NOTIFY)) {
        ModifyStyle(0, SS_NOTIFY);
    }
    const DWORD kind = GetStyle() & SS_TYPEMASK;
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT) {
        return nullptr;
    }
    // Built once from the control's own font and kept for later paints and for TextRect; a font
    // set on the control afterwards is not picked up.
    if (!m_underlineFont.GetSafeHandle()) {
        LOGFONTW lf{};
        if (CFont* font = GetFont()) {
            font->GetLogFont(&lf);
        } else {
            ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        }
        lf.lfUnderline = TRUE;
        m_underlineFont.CreateFontIndirect(&lf);
    }
    pDC->SelectObject(&m_underlineFont);
    pDC->SetTextColor(GetLinkColour());
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CHLinkCtrl::EnterHover() {
    // The check keeps a second call from saving kHover as the state to go back to.
    if (m_linkState != kHover) {
        m_stateBeforeHover = m_linkState;
        m_linkState = kHover;
        Invalidate();
    }
}

void CHLinkCtrl::LeaveHover() {
    if (m_linkState == kHover) {
        m_linkState = m_stateBeforeHover == kHover ? kVisited : m_stateBeforeHover;
        Invalidate();
    }
}

void CHLinkCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_hoverEnabled) {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point)) {
            LeaveHover();
            if (GetCapture() == this) {
                ::ReleaseCapture();
            }
        } else if (GetCapture() != this) {
            // With the capture held, the move that leaves the control still arrives here; without
            // it the link would stay in its hover colour. Holding it also shows that hover was
            // already entered.
            SetCapture();
            EnterHover();
        }
    }
    CStatic::OnMouseMove(nFlags, point);
}

BOOL CHLinkCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(m_cursor);
    return TRUE;
}

void CHLinkCtrl::OnLButtonDown(UINT, CPoint) {
    // Posted, so the button message is finished before the shell launch or an error box runs. The
    // menu's open command arrives at the same handler.
    PostMessageW(WM_COMMAND, MAKEWPARAM(ID_HLINK_OPEN, 0), 0);
}

// Enter and Space open the focused link, as a click does; the dialog would take Enter for its default button.
LRESULT CHLinkCtrl::OnGetDlgCode(WPARAM, LPARAM lParam) {
    LRESULT code = Default();
    // The pointer is null when the dialog asks in general and not about one message. Just these
    // two keys are claimed, so Tab and Escape still work as dialog keys.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE)) {
        code |= DLGC_WANTMESSAGE;
    }
    return code;
}

void CHLinkCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_RETURN || nChar == VK_SPACE) {
        OnOpen();
        return;
    }
    CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CHLinkCtrl::OnSetFocus(CWnd* pOldWnd) {
    CStatic::OnSetFocus(pOldWnd);
    RedrawWithParent();
}

void CHLinkCtrl::OnKillFocus(CWnd* pNewWnd) {
    CStatic::OnKillFocus(pNewWnd);
    RedrawWithParent();
}

void CHLinkCtrl::RedrawWithParent() {
    CRect rect;
    GetWindowRect(&rect);
    // The rectangle is mapped as two points from screen to parent coordinates. The parent erases
    // that area, and the flag for children makes the link draw its text again on top.
    if (HWND parent = ::GetParent(m_hWnd)) {
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        ::RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
        Invalidate();
    }
}

CRect CHLinkCtrl::TextRect(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    CString text;
    GetWindowTextW(text);
    CFont* previous = dc.SelectObject(m_underlineFont.GetSafeHandle() ? &m_underlineFont : GetFont());
    const CSize extent = dc.GetTextExtent(text);
    if (previous) {
        dc.SelectObject(previous);
    }
    // Clipped to the control: a text 120 pixels wide in a control of 100 gives a frame 100 wide.
    CRect rect(client.left, client.top, client.left + extent.cx + 2, client.top + extent.cy);
    rect.IntersectRect(&rect, &client);
    return rect;
}

// A dotted frame drawn over, not inverted, so that repainting part of the link never takes it away.
void CHLinkCtrl::OnPaint() {
    // Default draws the text and completes the paint cycle, so the frame follows through a client
    // DC, not a paint DC.
    Default();
    if (::GetFocus() != m_hWnd) {
        return;
    }
    CClientDC dc(this);
    const CRect rect = TextRect(dc);
    CPen pen(PS_DOT, 1, GetLinkColour());
    CPen* previousPen = dc.SelectObject(&pen);
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(&rect);
    dc.SetBkMode(previousMode);
    dc.SelectObject(previousBrush);
    // The local pen is destroyed on return and must not still be selected in the DC then.
    dc.SelectObject(previousPen);
}

void CHLinkCtrl::OnOpen() {
    if (OpenUrl()) {
        m_linkState = kVisited;
        // The saved state changes too, or a later LeaveHover could bring the unvisited colour
        // back. A failure reported afterwards by OnOpenFailed leaves the link visited.
        m_stateBeforeHover = kVisited;
        Invalidate();
        if (GetCapture() == this) {
            ::ReleaseCapture();
        }
    }
}

BOOL CHLinkCtrl::OpenUrl() {
    // No Internet shortcut object exists on this system: the shell opens the address. What opens it may
    // fail only after it started (a desktop with no browser): the link hears of it by a message.
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    // The callback holds the window handle and not the object, since it may run after the dialog
    // has closed.
    const HWND link = m_hWnd;
    HINSTANCE result = ::ShellOpenReportingFailure(m_url, [link](int exitStatus) {
        ::PostMessageW(link, kMsgOpenFailed, static_cast<WPARAM>(exitStatus), 0);
    });
    // Read at once, before putting the cursor back can overwrite it.
    const DWORD error = ::GetLastError();
    ::SetCursor(previous);
    // By the ShellExecute convention, values up to 32 are errors and not handles.
    if (reinterpret_cast<INT_PTR>(result) > 32) {
        return TRUE;
    }
    // The launcher is found on PATH; its absence is the usual cause.
    SayNotOpened(error == ERROR_FILE_NOT_FOUND
                     ? CString(u"xdg-open, which opens addresses, is not installed (package xdg-utils).")
                     : CString(SystemErrorText(error).c_str()));
    return FALSE;
}

LRESULT CHLinkCtrl::OnOpenFailed(WPARAM exitStatus, LPARAM) {
    CString why;
    why.Format(u"xdg-open found nothing to open it with (exit status %d).", static_cast<int>(exitStatus));
    SayNotOpened(why);
    return 0;
}

void CHLinkCtrl::SayNotOpened(const CString& why) {
    AfxMessageBox(u"The address could not be opened:\n  " + m_url + u"\n\n" + why +
                      u"\n\nCopy Shortcut in the link's menu (right click) copies the address.",
                  MB_ICONEXCLAMATION);
}

CPoint CHLinkCtrl::ContextMenuPoint(CPoint screenPoint) const {
    if (screenPoint.x != -1 || screenPoint.y != -1) {
        return screenPoint;
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    return CPoint(client.left + 5, client.top + 5);
}

void CHLinkCtrl::OnContextMenu(CWnd*, CPoint pos) {
    if (!m_contextMenuEnabled) {
        return;
    }
    LeaveHover();
    // The menu tracks the mouse itself, so hover and capture are given up before it opens.
    if (GetCapture() == this) {
        ::ReleaseCapture();
    }
    const CPoint at = ContextMenuPoint(pos);
    CMenu menu;
    if (menu.LoadMenu(IDR_HLINK_MENU)) {
        if (CMenu* popup = menu.GetSubMenu(0)) {
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
        }
    }
}

void CHLinkCtrl::OnCopyShortcut() {
    if (!::OpenClipboard(m_hWnd)) {
        return;
    }
    ::EmptyClipboard();
    // Counts the terminating null: 30 characters take 31 * 2 = 62 bytes.
    const SIZE_T bytes = static_cast<SIZE_T>(m_url.GetLength() + 1) * sizeof(TCHAR);
    // The clipboard needs a movable block and owns it once SetClipboardData has taken it; it is
    // freed here just when it could not be locked.
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
        if (void* data = ::GlobalLock(block)) {
            std::memcpy(data, static_cast<LPCTSTR>(m_url), bytes);
            ::GlobalUnlock(block);
            ::SetClipboardData(CF_UNICODETEXT, block);
        } else {
            ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
}

// ---- CAboutDlg

CAboutDlg::CAboutDlg() : CPersistentDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CPersistentDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ABOUT_VERSION, m_versionText);
    for (int i = 0; i < kLinkCount; ++i) {
        DDX_Control(pDX, static_cast<int>(kLinkTargets[i].id), m_links[i]);
    }
}

BOOL CAboutDlg::OnInitDialog() {
    // Loaded before the base call, whose data exchange copies the text into its control and
    // attaches the links. The tool tips come after it, because they need the attached windows.
    m_versionText.LoadString(IDS_VERSION);
    m_versionText += u" (U)";
    CPersistentDialog::OnInitDialog();
    for (int i = 0; i < kLinkCount; ++i) {
        m_links[i].SetUrl(kLinkTargets[i].url);
        m_links[i].EnableToolTips(TRUE);
        m_links[i].SetToolTipText(kLinkTargets[i].tip);
    }
    return TRUE;
}
