/*
 * Shows a group of command buttons as a grid inside a group box and turns a press, move and
 * release into a drop on a toolbar. SelectCategory fills m_buttons, and painting, hit testing and
 * dropping all use indices into that vector, so a new category also clears the selection. Paint
 * and HitTest both take their cells from ButtonRect, so what is drawn is what can be hit. The page
 * joins the manager's customise mode in OnInitDialog and leaves it on WM_DESTROY, while its window
 * still exists.
 */
#include "toolkit/customize/SECToolBarCmdPage.h"

#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/customize/SECToolBarListPage.h"
#include "toolkit/toolbars/SECBmpMgr.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(SECToolBarCmdPage, CPropertyPage)

namespace {

constexpr int kInset = 8;     // between the group box and the first button
constexpr int kCaption = 16;  // the group box's title line
constexpr int kPadding = 7;   // around an image, as on a toolbar button
constexpr int kDragDistance = 3;

} // namespace

// A string such as "Open a file\nOpen" gives "Open a file". Without a newline find returns npos,
// and substr then keeps the whole text.
CString SECCommandDescription(UINT nID) {
    CString text;
    if (!nID || !text.LoadString(nID)) {
        return CString();
    }
    std::u16string s = static_cast<LPCTSTR>(text);
    return CString(s.substr(0, s.find(u'\n')).c_str());
}

SECToolBarCmdPage::SECToolBarCmdPage(SECToolBarManager* pManager)
    : CPropertyPage(IDD_SEC_COMMANDS_PAGE), m_pManager(pManager) {}

BOOL SECToolBarCmdPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The row index the list box reports is used directly as an index into m_defaults, so rows
    // have to stand in the same order as the groups.
    for (const SECDefaultToolBar& group : m_pManager->m_defaults) {
        SendDlgItemMessageW(IDC_SEC_CATEGORIES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(
                                                                      static_cast<LPCTSTR>(group.strTitle)));
    }
    SelectCategory(0);
    SECBeginCustomizePage(m_pManager, this);
    return TRUE;
}

// An index out of range, such as the -1 of a list without a selection, leaves the page with no
// buttons. LB_SETCURSEL sends no LBN_SELCHANGE, so calling this from OnCommand does not loop.
void SECToolBarCmdPage::SelectCategory(int nIndex) {
    m_buttons.clear();
    if (nIndex >= 0 && nIndex < static_cast<int>(m_pManager->m_defaults.size())) {
        for (UINT nID : m_pManager->m_defaults[static_cast<size_t>(nIndex)].buttons) {
            if (nID) {
                m_buttons.push_back(nID);
            }
        }
    }
    // Before the window exists only m_buttons is filled; the controls are left alone.
    if (m_hWnd) {
        SendDlgItemMessageW(IDC_SEC_CATEGORIES, LB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
        SelectButton(-1);
        Invalidate();
    }
}

// Any index outside m_buttons becomes -1, so other code can test m_nSelected for a sign alone.
void SECToolBarCmdPage::SelectButton(int nIndex) {
    m_nSelected = nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()) ? nIndex : -1;
    if (m_hWnd) {
        CString text = m_nSelected >= 0 ? SECCommandDescription(m_buttons[static_cast<size_t>(m_nSelected)]) : CString();
        SetDlgItemTextW(IDC_SEC_DESCRIPTION, text);
        InvalidateRect(ButtonArea(), TRUE);
    }
}

// Without a bitmap manager an image counts as 16 by 15, which makes a cell of 23 by 22 pixels. The
// size is asked for anew at each call, so a change of button size needs a repaint but no stored
// layout to be updated.
CSize SECToolBarCmdPage::CellSize() const {
    SECBmpMgr* pBmp = m_pManager->GetBmpMgr();
    int cx = pBmp ? pBmp->GetImageWidth() : 16;
    int cy = pBmp ? pBmp->GetImageHeight() : 15;
    return CSize(cx + kPadding, cy + kPadding);
}

// The group box's rectangle in page coordinates, less its title line and margins. When the box is
// missing the rectangle stays empty, and ButtonRect then falls back to one button per row.
CRect SECToolBarCmdPage::ButtonArea() const {
    CRect area;
    if (HWND box = ::GetDlgItem(m_hWnd, IDC_SEC_BUTTONS)) {
        ::GetWindowRect(box, &area);
        ScreenToClient(&area);
        area.DeflateRect(kInset, kCaption, kInset, kInset);
    }
    return area;
}

// Buttons fill the area row by row.
CRect SECToolBarCmdPage::ButtonRect(int nIndex) const {
    CRect area = ButtonArea();
    CSize cell = CellSize();
    // With an area 200 wide and cells 23 wide, 8 buttons fit in a row, so button 10 lands in
    // column 2 of row 1. The minimum of 1 keeps the remainder and division below from dividing by
    // zero in a narrow area.
    int perRow = std::max(1, static_cast<int>(area.Width() / cell.cx));
    int x = area.left + (nIndex % perRow) * cell.cx;
    int y = area.top + (nIndex / perRow) * cell.cy;
    return CRect(x, y, x + cell.cx, y + cell.cy);
}

// PtInRect leaves out the right and bottom edges, so a point on the border between two cells
// belongs to just one of them.
int SECToolBarCmdPage::HitTest(CPoint point) const {
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        if (ButtonRect(i).PtInRect(point)) {
            return i;
        }
    }
    return -1;
}

void SECToolBarCmdPage::Paint(CDC* pDC) {
    SECBmpMgr* pBmp = m_pManager->GetBmpMgr();
    HDC memory = ::CreateCompatibleDC(pDC->GetSafeHdc());
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        CRect rect = ButtonRect(i);
        if (i == m_nSelected) {
            CRect edge = rect;
            ::DrawEdge(pDC->GetSafeHdc(), &edge, BDR_SUNKENOUTER, BF_RECT);
        }
        HBITMAP hbm = nullptr;
        int nImage = 0;
        // A command without an image leaves its cell blank, yet it can still be hit, selected and
        // dragged.
        if (!pBmp || !pBmp->FindBitmap(m_buttons[static_cast<size_t>(i)], hbm, nImage)) {
            continue;
        }
        HGDIOBJ old = ::SelectObject(memory, hbm);
        // The images lie side by side in one bitmap, so image 3 of width 16 starts at x = 48. Half
        // the padding of 7 rounds down to 3, which puts the image 3 pixels from the cell's left
        // and top edges.
        int cx = pBmp->GetImageWidth();
        int cy = pBmp->GetImageHeight();
        int offset = i == m_nSelected ? 1 : 0; // a pressed button's image moves with it
        ::BitBlt(pDC->GetSafeHdc(), rect.left + kPadding / 2 + offset, rect.top + kPadding / 2 + offset, cx, cy,
                 memory, nImage * cx, 0, SRCCOPY);
        ::SelectObject(memory, old);
    }
    ::DeleteDC(memory);
}

// A press outside the buttons gives -1, which also clears the selection and description. The
// capture is taken so that moves and the release still arrive here when the mouse is over a
// toolbar outside the page.
void SECToolBarCmdPage::OnLButtonDown(CPoint point) {
    m_nPressed = HitTest(point);
    m_bDragging = FALSE;
    SelectButton(m_nPressed);
    if (m_nPressed >= 0) {
        m_ptDown = point;
        SetCapture();
    }
}

// A move of 3 pixels is still a click, 4 in either direction starts a drag. Once started it stays
// a drag, even if the mouse returns to where it was pressed.
void SECToolBarCmdPage::OnMouseMove(CPoint point) {
    if (m_nPressed >= 0 && !m_bDragging &&
        (std::abs(point.x - m_ptDown.x) > kDragDistance || std::abs(point.y - m_ptDown.y) > kDragDistance)) {
        m_bDragging = TRUE;
    }
}

void SECToolBarCmdPage::OnLButtonUp(CPoint point) {
    // The press is copied and cleared before the capture is released and the drop runs, since both
    // can send further messages to this page, which should then find no press in progress.
    int nPressed = m_nPressed;
    BOOL bDragged = m_bDragging;
    m_nPressed = -1;
    m_bDragging = FALSE;
    if (GetCapture() == this) {
        ReleaseCapture();
    }
    if (nPressed < 0 || !bDragged) {
        return;
    }
    // The button's outline, centred where the mouse let go.
    CSize cell = CellSize();
    // The right and bottom edges are reckoned from the left and top, so an odd size is kept: a
    // cell 23 wide at x = 100 spans 89 to 112.
    CRect rect(point.x - cell.cx / 2, point.y - cell.cy / 2, point.x - cell.cx / 2 + cell.cx,
               point.y - cell.cy / 2 + cell.cy);
    ClientToScreen(&rect);
    DropButton(nPressed, rect);
}

BOOL SECToolBarCmdPage::DropButton(int nIndex, const CRect& rectScreen) {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) {
        return FALSE;
    }
    // Any toolbar of the manager finishes the drop: the button comes from no toolbar, so it is copied.
    std::vector<SECCustomToolBar*> bars = m_pManager->ToolBars();
    if (bars.empty()) {
        return FALSE;
    }
    // The button made here stays owned by this function and is destroyed once FinishDrag has
    // returned.
    std::unique_ptr<SECStdBtn> pBtn(bars.front()->CreateButton(m_buttons[static_cast<size_t>(nIndex)]));
    if (!pBtn) {
        return FALSE;
    }
    pBtn->m_pToolBar = nullptr;
    return bars.front()->FinishDrag(pBtn.get(), rectScreen, TRUE);
}

BOOL SECToolBarCmdPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SEC_CATEGORIES && HIWORD(wParam) == LBN_SELCHANGE) {
        SelectCategory(static_cast<int>(SendDlgItemMessageW(IDC_SEC_CATEGORIES, LB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT SECToolBarCmdPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: with the mouse captured, a point left of or above the page
    // has negative coordinates, and 0xFFFF has to read as -1, not 65535.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (message == SECGetToolBarStyleChangingMessage()) {
        Invalidate(); // large buttons change the cells
        return 0;
    }
    switch (message) {
    case WM_PAINT: {
        // The base class paints first and validates the window; the buttons are then drawn on top
        // through a client DC, which is not clipped to the update region.
        LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
        CClientDC dc(this);
        Paint(&dc);
        return result;
    }
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        return 0;
    case WM_DESTROY:
        // Has to run before the base class handles the message, as the page's handle and its
        // parent are still needed to tell whether other pages of the sheet remain.
        SECEndCustomizePage(m_pManager, this);
        break;
    default:
        break;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
