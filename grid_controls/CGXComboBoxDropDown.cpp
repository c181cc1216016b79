// The grid-drawn combobox's dropped list: made, filled, placed and focused on opening; its selection taken
// and the list closed by the messages the list sends to the combobox's edit window.
//
// While the list has the focus the cell goes on being edited: the grid's focus-change lock and the
// library's ignore-focus-change flag keep the grid from taking the focus moving into the pop-up for the
// user leaving the grid.
#include "grid_controls/CGXComboBox.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboListBox.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGXComboBox, CGXEditControl)
ON_MESSAGE(kComboTakeAndClose, OnTakeAndClose)
ON_MESSAGE(kComboClose, OnCloseList)
ON_MESSAGE(kComboSelectionMoved, OnSelectionMoved)
ON_MESSAGE(kComboListLostFocus, OnListLostFocus)
ON_WM_SYSKEYDOWN()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// The focus is in the host or its list.
BOOL ComboFocusInHost(CWnd* host, HWND focus) {
    const HWND hwnd = host ? host->GetSafeHwnd() : nullptr;
    return hwnd && focus && (focus == hwnd || ::IsChild(hwnd, focus));
}

} // namespace

// ---- The host and the list

CGXGridCombo* CGXComboBox::CreateDropDownHost(CWnd* parent, const RECT& rect) {
    CRect screen(rect);
    parent->ClientToScreen(&screen);
    return new CGXGridCombo(this, screen);
}

CListBox* CGXComboBox::CreateDropDownList(CGXGridCombo* host, UINT listId) {
    auto* list = new CGXComboListBox(this);
    CRect rect;
    host->GetClientRect(&rect);
    rect.DeflateRect(1, 0);
    if (m_dwListStyle == 0) {
        m_dwListStyle = LBS_NOTIFY | WS_VSCROLL;
    }
    list->Create(u"COMBOLBOX", nullptr, m_dwListStyle | WS_VISIBLE | WS_BORDER, rect, host, listId);
    return list;
}

void CGXComboBox::ReleaseDropDown(CGXGridCombo* host) {
    if (host) {
        ReturnActivationFromPopup(host, GetGridWnd());
        host->DestroyWindow();
        delete host;
    }
    m_listFont.DeleteObject();
}

void CGXComboBox::GetDropDownRect(CRect& out, const RECT& cellRect) {
    const CGXGridParam* param = m_pGrid->GetParam();
    const LONG height = param ? param->m_nDropDownHeight : 100;
    out.SetRect(cellRect.left, cellRect.bottom, cellRect.right, cellRect.bottom + height);
}

// The dropped list's rectangle below the cell (screen coordinates) is cut to the entries it shows and half an
// item more; past the desktop's right edge it moves left to end with the cell, and when it and `extraHeight`
// (titles over it) would pass the bottom it moves above the cell.
void CGXComboBox::FitDropDownRect(CRect& rect, const CRect& cell, CListBox* list, const CRect& desktop,
                                  int extraHeight) {
    // Lists whose items are taller than a line of text (check boxes) count their items.
    const int itemHeight = list->GetItemHeight(0);
    const int needed = list->GetCount() * std::max(m_nTextHeight, itemHeight) + itemHeight / 2;
    if (needed < rect.Height()) {
        rect.bottom = rect.top + needed;
    }
    if (rect.right > desktop.right) {
        rect.OffsetRect(-(rect.Width() - cell.Width()), 0);
    }
    if (rect.bottom + extraHeight > desktop.bottom) {
        rect.OffsetRect(0, -(rect.Height() + cell.Height()));
    }
}

void CGXComboBox::FillDropDownList(CListBox* list) {
    const CGXStyle& style = GetCachedStyle();
    if (m_bChoiceListMode && style.GetIncludeChoicesList()) {
        CString rest = style.GetChoicesList();
        CString line;
        while (!rest.IsEmpty()) {
            SplitFirstLine(rest, line);
            list->AddString(line);
        }
    }
    CString text;
    BOOL match = FALSE;
    if (m_bActive) {
        GetWindowText(text);
        match = (m_nChoiceFlags & (kTextFit | kDisplay)) != 0;
    } else {
        text = style.GetValue();
        match = (m_nChoiceFlags & kTextFit) != 0;
    }
    if (match) {
        const int found = list->FindStringExact(-1, text);
        if (found != LB_ERR) {
            list->SetCurSel(found);
        } else {
            list->SelectString(-1, text);
        }
    } else if (m_nChoiceFlags & kZeroBased) {
        list->SetCurSel(CellValueNumber(text));
    } else if (m_nChoiceFlags & kOneBased) {
        list->SetCurSel(CellValueNumber(text) - 1);
    } else {
        list->SelectString(-1, text);
    }
}

void CGXComboBox::ApplyListSelection(CListBox* list) {
    const int index = list ? list->GetCurSel() : LB_ERR;
    if (index < 0) {
        return;
    }
    CString text;
    if (m_nChoiceFlags & kZeroBased) {
        text.Format(u"%d", index);
    } else if (m_nChoiceFlags & kOneBased) {
        text.Format(u"%d", index + 1);
    } else {
        list->GetText(index, text);
    }
    SetActive(TRUE);
    SetCellValue(text);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    SetModified(TRUE);
    if (m_bStaticDisplay) {
        RedrawCell();
    } else {
        Invalidate();
    }
}

// ---- Opening and closing

void CGXComboBox::ShowDropDown(BOOL show) {
    if (!show) {
        if (IsDroppedDown() && GetSafeHwnd()) {
            SendMessage(kComboClose, 0, IsActive());
        }
        return;
    }
    CWnd* grid = GetGridWnd();
    if (IsDroppedDown() || !m_bBound || !GetSafeHwnd() || !grid) {
        return;
    }
    m_pGrid->m_bDropDownOpen = TRUE;
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, *style, TRUE);
    // The list lies under the cell's text, as wide as the edit beside the button.
    const CRect cell = GetInnerRect(m_nRow, m_nCol, nullptr, style);
    CRect desktop;
    CWnd::GetDesktopWindow()->GetClientRect(&desktop);
    if (m_nTextHeight == 0) {
        m_nTextHeight = MeasureCellTextHeight(m_pGrid, *style);
    }

    // The lock stays on until the list has the focus: the grid takes neither the pop-up's activation nor
    // the focus leaving it for the end of the edit.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    m_pGrid->m_bLockActivateGrid = TRUE;
    SetIgnoreFocusChange(TRUE);
    CGXGridCombo* host = CreateDropDownHost(grid, CRect(0, 0, 1, 1));
    m_pDropDownHost = host;
    CListBox* list = CreateDropDownList(host, m_nListId);
    host->SetListBox(list);

    m_listFont.DeleteObject();
    CreateZoomedCellFont(m_listFont, m_pGrid, *style);
    list->SetFont(&m_listFont);
    COLORREF text = 0;
    COLORREF background = 0;
    GetCellListColors(m_pGrid, *style, text, background);
    host->SetColors(text, background);

    FillDropDownList(list);
    CRect rect;
    GetDropDownRect(rect, cell);
    grid->ClientToScreen(&rect);
    FitDropDownRect(rect, cell, list, desktop, 0);
    rect &= desktop;

    host->PlaceOver(rect);
    CRect client;
    host->GetClientRect(&client);
    list->MoveWindow(&client);
    // A list that keeps to whole items may come out shorter: the host keeps to it, on the cell's side.
    CRect listRect;
    list->GetWindowRect(&listRect);
    if (listRect.Height() < client.Height()) {
        CRect screenCell(cell);
        grid->ClientToScreen(&screenCell);
        if (rect.top >= screenCell.bottom) {
            rect.bottom = rect.top + listRect.Height();
        } else {
            rect.top = rect.bottom - listRect.Height();
        }
        host->PlaceOver(rect);
        list->MoveWindow(0, 0, rect.Width() + 1, rect.Height());
    }
    list->ShowWindow(SW_SHOW);
    list->SetFocus();
    if (list->GetCurSel() < 0) {
        list->SetCurSel(0);
    }
    list->UpdateWindow();
    list->SetTopIndex(std::max(0, list->GetCurSel()));
    SetIgnoreFocusChange(FALSE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
    m_pGrid->m_bLockActivateGrid = FALSE;
    m_pGrid->RecycleStyle(style);
}

LRESULT CGXComboBox::OnTakeAndClose(WPARAM, LPARAM) {
    m_pGrid->m_bDropDownOpen = FALSE;
    if (!IsDroppedDown()) {
        return 0;
    }
    m_pGrid->SetFocusChangeInProgress(TRUE);
    SetIgnoreFocusChange(TRUE);
    FreeStyle(FALSE);
    GetCachedStyle();
    CGXGridCombo* host = m_pDropDownHost;
    if (!IsReadOnly()) {
        ApplyListSelection(host->GetListBox());
    }
    m_pDropDownHost = nullptr;
    const HWND focus = ::GetFocus();
    const BOOL focusHere = focus == m_hWnd || ComboFocusInHost(host, focus);
    ReleaseDropDown(host);
    SetIgnoreFocusChange(FALSE);
    ReportModified();
    CWnd* grid = GetGridWnd();
    if (focusHere || (grid && ::GetFocus() == grid->GetSafeHwnd())) {
        SetFocus();
    }
    m_pGrid->SetFocusChangeInProgress(FALSE);
    return 0;
}

LRESULT CGXComboBox::OnCloseList(WPARAM, LPARAM lParam) {
    m_pGrid->m_bDropDownOpen = FALSE;
    if (!IsDroppedDown()) {
        return 0;
    }
    m_pGrid->SetFocusChangeInProgress(TRUE);
    SetIgnoreFocusChange(TRUE);
    // Only lParam keeps the edit. The grid gives itself the focus at once when its current cell moves and
    // posts nothing for later, so no focus change is ever pending when the list closes: a flag raised by every
    // move and lowered by nothing would keep every edit that Esc should drop.
    const BOOL keepEditing = lParam != 0;
    CGXGridCombo* host = m_pDropDownHost;
    m_pDropDownHost = nullptr;
    const BOOL focusWasHere = ComboFocusInHost(host, ::GetFocus());
    ReleaseDropDown(host);
    SetIgnoreFocusChange(FALSE);
    CWnd* grid = GetGridWnd();
    if (keepEditing) {
        SetFocus();
        if (IsModified()) {
            ReportModified();
        }
    } else {
        SetActive(FALSE);
        SetModified(FALSE);
        RedrawCell();
        // Keys go on reaching the grid.
        const HWND focus = ::GetFocus();
        if (grid && (focusWasHere || !focus || focus == m_hWnd)) {
            grid->SetFocus();
        }
    }
    m_pGrid->SetFocusChangeInProgress(FALSE);
    return 0;
}

LRESULT CGXComboBox::OnSelectionMoved(WPARAM, LPARAM) {
    if (m_pDropDownHost && !IsReadOnly()) {
        ApplyListSelection(m_pDropDownHost->GetListBox());
        ReportModified();
    }
    return 0;
}

LRESULT CGXComboBox::OnListLostFocus(WPARAM, LPARAM) {
    CWnd* grid = GetGridWnd();
    if (!IsDroppedDown() || !grid) {
        return 0;
    }
    const HWND focus = ::GetFocus();
    const HWND gridHwnd = grid->GetSafeHwnd();
    if (!focus) {
        SendMessage(kComboClose, 0, 0);
        return 0;
    }
    if (focus == gridHwnd || ::IsChild(gridHwnd, focus) || ComboFocusInHost(m_pDropDownHost, focus)) {
        return 0;
    }
    m_pGrid->SetFocusChangeInProgress(TRUE);
    grid->SetFocus();
    SendMessage(kComboClose, 0, 0);
    ::SetFocus(focus);
    m_pGrid->SetFocusChangeInProgress(FALSE);
    return 0;
}

void CGXComboBox::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != VK_DOWN) {
        CGXEditControl::OnSysKeyDown(key, repeat, flags);
        return;
    }
    if (AskStartEdit()) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
        m_pGrid->UpdateGridWindow();
        ShowDropDown(TRUE);
    }
}

void CGXComboBox::OnSetFocus(CWnd* oldWnd) {
    if (IsDroppedDown()) {
        SendMessage(kComboClose, 0, 1);
    }
    CGXEditControl::OnSetFocus(oldWnd);
}
