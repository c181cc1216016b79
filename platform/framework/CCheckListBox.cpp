/*
 * Keeps one check and enabled state per item in m_states, parallel to the strings the list control
 * holds. WindowProc lets the control handle a message first and then mirrors the additions,
 * insertions, deletions and resets, so an index means the same item on both sides. The mouse and
 * keyboard handlers go through ToggleCheck, which changes the state by the current style, and then
 * tell the parent. DrawItem reads the same states back to paint the box and the text.
 */
#include "platform/framework/CCheckListBox.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/UserDraw.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
constexpr int kBoxSize = 13;
}

CCheckListBox::CCheckListBox() = default;
CCheckListBox::~CCheckListBox() = default;

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Rows share one height, so the variable style must not reach the control together with the
    // fixed one. LBS_HASSTRINGS makes the control keep the text that DrawItem fetches with
    // GetText.
    dwStyle &= ~static_cast<DWORD>(LBS_OWNERDRAWVARIABLE);
    return CListBox::Create(dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

void CCheckListBox::PreSubclassWindow() {
    CListBox::PreSubclassWindow();
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // Items already there (a list from a template) start unchecked.
        // Called before the window's procedure is replaced: the messages still go to the list itself.
        int count = static_cast<int>(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0));
        // LB_ERR is -1; clamping it to 0 keeps the cast to size_t from asking for a huge vector.
        m_states.assign(static_cast<std::size_t>(std::max(0, count)), ItemState{});
        // WM_GETFONT answers null while the control uses the system font; the height is then left
        // alone until a WM_SETFONT reaches WindowProc.
        if (::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) {
            ::SendMessageW(m_hWnd, LB_SETITEMHEIGHT, 0, ItemHeightForFont());
        }
    }
}

int CCheckListBox::ItemHeightForFont() const {
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(WM_GETFONT)));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The row must hold the taller of text and box plus 2 pixels: a 16-pixel font gives 18, a
    // 10-pixel font gives 13 + 2 = 15.
    return std::max(static_cast<int>(tm.tmHeight), kBoxSize) + 2;
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(ItemHeightForFont());
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base runs first because its result is needed below: in a sorted list only the control
    // knows at which index LB_ADDSTRING put the string.
    LRESULT result = CListBox::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        SetItemHeight(0, static_cast<UINT>(ItemHeightForFont()));
        break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        // Errors are negative and add no state. With 3 states, a result of 1 moves the old items 1
        // and 2 to 2 and 3 with their checks; a result of 3 appends.
        if (result >= 0 && static_cast<std::size_t>(result) <= m_states.size()) {
            m_states.insert(m_states.begin() + result, ItemState{});
        }
        break;
    case LB_DELETESTRING:
        if (result != LB_ERR && wParam < m_states.size()) {
            m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(wParam));
        }
        break;
    case LB_RESETCONTENT:
        m_states.clear();
        break;
    default:
        break;
    }
    return result;
}

// Stored checks are not converted: an item at 2 keeps that value until its next SetCheck or
// toggle.
void CCheckListBox::SetCheckStyle(UINT nStyle) {
    m_nStyle = nStyle;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_states.size()) {
        return;
    }
    // The third state exists only for the three-state styles; under the others it is stored as
    // checked.
    if (nCheck == 2 && m_nStyle != BS_3STATE && m_nStyle != BS_AUTO3STATE) {
        nCheck = 1;
    }
    m_states[static_cast<std::size_t>(nIndex)].check = nCheck;
    CRect item;
    if (GetItemRect(nIndex, &item) != LB_ERR) {
        // No erase is needed, since DrawItem fills the whole row itself.
        InvalidateRect(&item, FALSE);
    }
}

int CCheckListBox::GetCheck(int nIndex) const {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_states.size()) {
        return 0;
    }
    return m_states[static_cast<std::size_t>(nIndex)].check;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_states.size()) {
        m_states[static_cast<std::size_t>(nIndex)].enabled = bEnabled != FALSE;
        CRect item;
        if (GetItemRect(nIndex, &item) != LB_ERR) {
            InvalidateRect(&item, FALSE);
        }
    }
}

BOOL CCheckListBox::IsEnabled(int nIndex) const {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_states.size()) {
        // An index outside the list counts as disabled, and that is also how ToggleCheck refuses
        // it.
        return FALSE;
    }
    return m_states[static_cast<std::size_t>(nIndex)].enabled ? TRUE : FALSE;
}

CRect CCheckListBox::CheckRect(const RECT& item) const {
    // Centres the box in the row: for a row from 0 to 18, (18 - 13) / 2 = 2, so the box runs from
    // 2 to 15.
    int top = item.top + ((item.bottom - item.top) - kBoxSize) / 2;
    return CRect(item.left + 2, top, item.left + 2 + kBoxSize, top + kBoxSize);
}

bool CCheckListBox::ToggleCheck(int nIndex) {
    if (!IsEnabled(nIndex)) {
        return false;
    }
    int check = GetCheck(nIndex);
    if (m_nStyle == BS_AUTOCHECKBOX) {
        SetCheck(nIndex, check ? 0 : 1);
    } else if (m_nStyle == BS_AUTO3STATE) {
        // Cycles 0, 1, 2 and back: (2 + 1) % 3 = 0.
        SetCheck(nIndex, (check + 1) % 3);
    }
    // Also true for BS_CHECKBOX and BS_3STATE, where nothing changed: the parent is still told and
    // can call SetCheck itself.
    return true;
}

void CCheckListBox::NotifyCheckChange() {
    if (CWnd* pParent = GetParent()) {
        // Packed like a list box's own notifications, so an ON_CONTROL entry for CLBN_CHKCHANGE in
        // the parent's map catches it.
        pParent->SendMessageW(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE),
                              reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CCheckListBox::OnLButtonDown(UINT, CPoint point) {
    BOOL outside = TRUE;
    UINT index = ItemFromPoint(point, outside);
    bool toggled = false;
    if (!outside) {
        CRect item;
        GetItemRect(static_cast<int>(index), &item);
        CRect box = CheckRect(item);
        // Two pixels of slack on each side: the 13-pixel box takes clicks over 17 by 17 pixels.
        box.InflateRect(2, 2);
        toggled = box.PtInRect(point) && ToggleCheck(static_cast<int>(index));
    }
    // The click selects its item before the change is told: the parent acts on the selected item.
    Default();
    if (toggled) {
        NotifyCheckChange();
    }
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click on the box is a second click on it.
    OnLButtonDown(nFlags, point);
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_SPACE) {
        // Space acts on the item with the caret, which in a multiple-selection list need not be a
        // selected one.
        int index = GetCaretIndex();
        if (index >= 0 && ToggleCheck(index)) {
            NotifyCheckChange();
        }
    }
    Default();
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An itemID of -1 means there is no item to draw, as in an empty list; only the focus frame
    // can be shown.
    if (static_cast<int>(dis->itemID) < 0 || dis->itemID == static_cast<UINT>(-1)) {
        if (dis->itemState & ODS_FOCUS) {
            ::DrawFocusRect(dis->hDC, &dis->rcItem);
        }
        return;
    }
    int index = static_cast<int>(dis->itemID);
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    // A disabled list greys its rows without touching the stored flags, so they look as before
    // once the window is enabled again.
    bool enabled = IsEnabled(index) && IsWindowEnabled();
    CRect item(dis->rcItem);
    CRect box = CheckRect(item);

    HBRUSH back = ::GetSysColorBrush(COLOR_WINDOW);
    ::FillRect(dis->hDC, &item, back);
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    int check = GetCheck(index);
    if (check == 1) {
        state |= DFCS_CHECKED;
    } else if (check == 2) {
        state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    }
    if (!enabled) {
        state |= DFCS_INACTIVE;
    }
    ::DrawFrameControl(dis->hDC, &box, DFC_BUTTON, state);

    // The text area starts 3 pixels past the box, so the highlight and the focus frame leave the
    // box on the window colour.
    CRect text(box.right + 3, item.top, item.right, item.bottom);
    if (selected) {
        ::FillRect(dis->hDC, &text, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    CString label;
    GetText(index, label);
    int oldMode = ::SetBkMode(dis->hDC, TRANSPARENT);
    // Disabled is tested before selected: a selected but disabled row shows grey text on the
    // highlight.
    COLORREF oldColor = ::SetTextColor(dis->hDC, ::GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                                               : selected ? COLOR_HIGHLIGHTTEXT
                                                                          : COLOR_WINDOWTEXT));
    CRect inner = text;
    inner.left += 2;
    ::DrawTextW(dis->hDC, label, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dis->hDC, oldColor);
    ::SetBkMode(dis->hDC, oldMode);
    if (dis->itemState & ODS_FOCUS) {
        ::DrawFocusRect(dis->hDC, &text);
    }
}
